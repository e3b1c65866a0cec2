#pragma once
// Data fields over one column of a database row snapshot (RowSnapshot): the
// columns of a grid fed by ODBCDataSource. Each field finds its column in the
// recordset by the holder's name, without regard to case (PostgreSQL folds
// unquoted names to lower case), and reaches the value through the holder:
// the snapshot's bytes are copied into it to read and back out of it to write.
#include <cstdint>
#include <memory>
#include <string>

#include "dpm/data_field_types.h"
#include "odbc/data_holder.h"

namespace qz::odbc {
class Recordset;
}

namespace qz::odbc_dpm {

// The column of a snapshot that a database field reads and writes.
template <class Holder>
class IODBCDataField {
public:
    int getColumnIndex() const { return columnIndex_; }
    const std::shared_ptr<Holder>& getHolder() const { return holder_; }

protected:
    // Raises the recordset's error when it has no column of the holder's name.
    IODBCDataField(std::shared_ptr<Holder> holder, const odbc::Recordset& recordset);

    // The holder showing the row's column (its value and NULL state).
    Holder& load(void* row) const;
    // The holder's value into the row's column, which is then not NULL.
    void store(void* row) const;

private:
    std::shared_ptr<Holder> holder_;
    int columnIndex_;
};

// The index of the holder's column in the recordset, found by name without
// regard to case; the holder must have the width of the column's own holder.
int findColumnIndex(const odbc::Recordset& recordset, const odbc::IDataHolder& holder);

// Always read-only; cells centred.
class ODBCBoolDataField : public dpm::IBoolDataField, public IODBCDataField<odbc::BoolDataHolder> {
public:
    ODBCBoolDataField(const std::wstring& name, std::shared_ptr<odbc::BoolDataHolder> holder,
                      const odbc::Recordset& recordset);
    bool getValue(void* row) const override;  // false for NULL
    void setValue(void* row, bool value) override;
};

// Always read-only in a grid; pages write a new row's key through setValue.
class ODBCIntDataField : public dpm::IIntDataField, public IODBCDataField<odbc::LongDataHolder> {
public:
    ODBCIntDataField(const std::wstring& name, const domains::IntegerDomain& domain,
                     std::shared_ptr<odbc::LongDataHolder> holder,
                     const odbc::Recordset& recordset);
    std::int32_t getValue(void* row) const override;  // 0 for NULL
    void setValue(void* row, std::int32_t value) override;
};

// Always read-only.
class ODBCDoubleDataField : public dpm::IDoubleDataField,
                            public IODBCDataField<odbc::DoubleDataHolder> {
public:
    ODBCDoubleDataField(const std::wstring& name, const domains::FloatingPointDomain& domain,
                        std::shared_ptr<odbc::DoubleDataHolder> holder,
                        const odbc::Recordset& recordset);
    double getValue(void* row) const override;  // 0.0 for NULL
    void setValue(void* row, double value) override;
};

class ODBCEnumDataField : public dpm::IEnumDataField, public IODBCDataField<odbc::LongDataHolder> {
public:
    ODBCEnumDataField(const std::wstring& name, const std::wstring& choices,
                      std::shared_ptr<odbc::LongDataHolder> holder,
                      const odbc::Recordset& recordset, bool readOnly);
    std::int32_t getValue(void* row) const override;  // 0 for NULL

protected:
    void storeValue(void* row, std::int32_t index) override;
};

// Widths count characters on every database: the holder travels as UTF-16.
class ODBCStringDataField : public dpm::IStringDataField,
                            public IODBCDataField<odbc::StringDataHolder> {
public:
    ODBCStringDataField(const std::wstring& name, const domains::StringDomain& domain,
                        std::shared_ptr<odbc::StringDataHolder> holder,
                        const odbc::Recordset& recordset, bool readOnly);
    std::wstring getValue(void* row) const override;  // empty for NULL
    // Cut to the column's width.
    void setValue(void* row, const std::wstring& value) override;
};

}  // namespace qz::odbc_dpm
