#pragma once
// The typed data field interfaces: how each kind of value becomes text and
// back, and which grid cell type shows it. Bodies of getValue and setValue
// come from the property field templates (property_data_fields.h) and from
// the database fields over row snapshots.
#include <cstdint>
#include <memory>
#include <string>

#include "domains/floating_point_domain.h"
#include "domains/integer_domain.h"
#include "domains/string_domain.h"
#include "dpm/data_field.h"

namespace qz::persistence {
class IdSupport;
}

namespace qz::dpm {

// "1" for true, "0" for false; only the text "1" stores true. Cells centred.
class IBoolDataField : public IDataField {
public:
    IBoolDataField(const std::wstring& name, bool readOnly);

    std::wstring getAsString(void* row) const override;
    void setAsString(void* row, const std::wstring& text) override;
    std::wstring getTypeName() const override;  // "bool"

    virtual bool getValue(void* row) const = 0;
    virtual void setValue(void* row, bool value) = 0;
};

// Text is parsed with decimals allowed, rounded to a whole number and
// limited to the domain: below the minimum stores the minimum, above the
// maximum the maximum; a text that is no number stores nothing.
class IIntDataField : public IDataField {
public:
    IIntDataField(const std::wstring& name, const domains::IntegerDomain& domain, bool readOnly);

    std::wstring getAsString(void* row) const override;
    void setAsString(void* row, const std::wstring& text) override;
    std::wstring getTypeName() const override;  // "double:1,0"

    virtual std::int32_t getValue(void* row) const = 0;
    virtual void setValue(void* row, std::int32_t value) = 0;

    const domains::IntegerDomain& getDomain() const { return domain_; }

private:
    domains::IntegerDomain domain_;
    std::wstring typeName_;  // asked for every cell drawn: made once
};

// Text is in display units (the domain's scale, precision and step), limited
// to the domain's bounds like the integer field; a text that is no number
// stores nothing.
class IDoubleDataField : public IDataField {
public:
    IDoubleDataField(const std::wstring& name, const domains::FloatingPointDomain& domain,
                     bool readOnly);

    std::wstring getAsString(void* row) const override;
    void setAsString(void* row, const std::wstring& text) override;
    std::wstring getTypeName() const override;  // "double:1,<precision>"

    virtual double getValue(void* row) const = 0;
    virtual void setValue(void* row, double value) = 0;

    const domains::FloatingPointDomain& getDomain() const { return domain_; }

private:
    domains::FloatingPointDomain domain_;
    std::wstring typeName_;
};

// An index into a list of choices given as one text separated by ",". The
// cells use the toolkit's enumeration editor and renderer. An index that
// names no choice is ignored, so an impossible value never reaches a record:
// implementations store through storeValue, which setValue calls only for a
// valid index.
class IEnumDataField : public IDataField {
public:
    IEnumDataField(const std::wstring& name, const std::wstring& choices, bool readOnly);

    std::wstring getAsString(void* row) const override;  // the index in decimal
    // A text that is no 32-bit integer raises domains::invalid_domain_value.
    void setAsString(void* row, const std::wstring& text) override;
    bool canGetValueAs(const std::wstring& typeName) const override;  // "long"
    long getValueAsLong(void* row) const override;
    void setValueAsLong(void* row, long value) override;
    std::wstring getTypeName() const override;  // "choice"

    virtual std::int32_t getValue(void* row) const = 0;
    // Stores the index when it names a choice; does nothing otherwise.
    void setValue(void* row, std::int32_t index);

    std::wstring getChoices() const { return choices_; }
    // The number of choices: an empty item between two commas counts too.
    std::int32_t getChoiceCount() const;
    bool isChoice(std::int64_t index) const;

protected:
    virtual void storeValue(void* row, std::int32_t index) = 0;

private:
    std::wstring choices_;
};

// Text cut to the domain's maximum length (in characters); a text shorter
// than its minimum raises domains::under_bound_value and stores nothing.
class IStringDataField : public IDataField {
public:
    IStringDataField(const std::wstring& name, const domains::StringDomain& domain, bool readOnly);

    std::wstring getAsString(void* row) const override;
    void setAsString(void* row, const std::wstring& text) override;
    std::wstring getTypeName() const override;  // "string:<maximum length>"

    virtual std::wstring getValue(void* row) const = 0;
    virtual void setValue(void* row, const std::wstring& value) = 0;

    const domains::StringDomain& getDomain() const { return domain_; }

private:
    domains::StringDomain domain_;
    std::wstring typeName_;
};

// A looked-up record, shared by every value that refers to it.
using LookupValue = std::shared_ptr<persistence::IdSupport>;

// Lets the user choose a looked-up record (the chooser dialog).
class ILookupDataFieldEditor {
public:
    virtual ~ILookupDataFieldEditor() = default;
    // value: the current record, possibly empty. Returns true after writing
    // the chosen record into value, false when the user cancelled.
    virtual bool chooseValue(LookupValue& value) = 0;
};

// A reference to a record chosen through its editor; the text form is the
// record's display text and cannot be written.
class ILookupDataField : public IDataField {
public:
    ILookupDataField(const std::wstring& name, std::shared_ptr<ILookupDataFieldEditor> editor,
                     bool readOnly);

    std::wstring getAsString(void* row) const override;  // getValue
    void setAsString(void* row, const std::wstring& text) override;  // an assertion
    std::wstring getTypeName() const override;  // "lookup"

    // The display text of the looked-up record, empty when there is none.
    virtual std::wstring getValue(void* row) const = 0;
    virtual LookupValue getLookupValue(void* row) const = 0;
    virtual void setLookupValue(void* row, const LookupValue& value) = 0;

    const std::shared_ptr<ILookupDataFieldEditor>& getEditor() const { return editor_; }

private:
    std::shared_ptr<ILookupDataFieldEditor> editor_;
};

}  // namespace qz::dpm
