/*
 * Converts row values to cell text and back, with one class for each kind of value. The classes
 * here do the parsing and limiting and hand the result to the getValue and setValue (for choices,
 * storeValue) of derived classes, so the row pointer passes through without being looked at. Input
 * that does not fit is answered by kind: numbers are clamped or ignored, long texts are cut, and
 * an index outside the choices is dropped.
 */
#include "dpm/data_field_types.h"

#include <algorithm>
#include <limits>

#include <wx/grid.h>

#include "domains/domain_errors.h"
#include "dpm/enum_cell_editor.h"
#include "tools/errors.h"

namespace qz::dpm {
namespace {

// Numeric fields never report bad input: a parsed value out of bounds stores
// the nearest bound, a text that is no number stores nothing.
template <class Value, class Parse, class Store>
void storeLimited(Parse parse, Store store, Value min, Value max) {
    // Parsing finishes before store is called, so a text that fails to parse leaves the row
    // untouched until a handler picks a bound.
    try {
        store(parse());
    } catch (const domains::under_bound_value&) {
        store(min);
    } catch (const domains::over_bound_value&) {
        store(max);
    } catch (const domains::invalid_domain_value&) {
        // The value stays as it was.
    }
}

}  // namespace

// ---- bool

IBoolDataField::IBoolDataField(const std::wstring& name, bool readOnly)
    : IDataField(name, readOnly) {
    getCellAttr()->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
}

std::wstring IBoolDataField::getAsString(void* row) const {
    return getValue(row) ? L"1" : L"0";
}

void IBoolDataField::setAsString(void* row, const std::wstring& text) {
    setValue(row, text == L"1");
}

std::wstring IBoolDataField::getTypeName() const {
    return L"bool";
}

// ---- integer

IIntDataField::IIntDataField(const std::wstring& name, const domains::IntegerDomain& domain,
                             bool readOnly)
    : IDataField(name, readOnly),
      domain_(domain),
      typeName_(tools::formatMessage(L"%1%:%2%,0", L"double", 1)) {}

std::wstring IIntDataField::getAsString(void* row) const {
    return domain_.toString(getValue(row));
}

void IIntDataField::setAsString(void* row, const std::wstring& text) {
    // Decimals are accepted and rounded to a whole number through a domain of
    // step 1 over the same range.
    const domains::FloatingPointDomain whole(0, L"", 1, domain_.min, domain_.max, 1);
    // With a range of 0 to 9, "2.6" becomes the text "3" and stores 3, while "12" breaks the upper
    // bound and stores 9.
    storeLimited(
        [&] { return domain_.fromString(whole.toString(whole.fromString(text))); },
        [&](std::int32_t value) { setValue(row, value); }, domain_.min, domain_.max);
}

std::wstring IIntDataField::getTypeName() const {
    return typeName_;
}

// ---- double

IDoubleDataField::IDoubleDataField(const std::wstring& name,
                                   const domains::FloatingPointDomain& domain, bool readOnly)
    : IDataField(name, readOnly),
      domain_(domain),
      typeName_(tools::formatMessage(L"%1%:%2%,%3%", L"double", 1, domain.precision)) {}

std::wstring IDoubleDataField::getAsString(void* row) const {
    return domain_.toString(getValue(row));
}

void IDoubleDataField::setAsString(void* row, const std::wstring& text) {
    // The bounds are in base units, not display units: with a range of 0 to 1 and a scale of 100,
    // "150" means 1.5 and stores 1.
    storeLimited([&] { return domain_.fromString(text); },
                 [&](double value) { setValue(row, value); }, domain_.min, domain_.max);
}

std::wstring IDoubleDataField::getTypeName() const {
    return typeName_;
}

// ---- enumeration

namespace {

// Index texts cover the whole 32-bit range; the choices limit them later.
const domains::IntegerDomain& indexDomain() {
    static const domains::IntegerDomain domain(L"", std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max());
    return domain;
}

}  // namespace

IEnumDataField::IEnumDataField(const std::wstring& name, const std::wstring& choices,
                               bool readOnly)
    : IDataField(name, readOnly), choices_(choices) {
    const wxString choiceText(choices);
    // The attribute takes over the editor and the renderer and releases them with its own last
    // reference, so they must not be released here.
    getCellAttr()->SetEditor(new EnumCellEditor(choiceText));
    getCellAttr()->SetRenderer(new wxGridCellEnumRenderer(choiceText));
}

std::wstring IEnumDataField::getAsString(void* row) const {
    return indexDomain().toString(getValue(row));
}

void IEnumDataField::setAsString(void* row, const std::wstring& text) {
    // A well-formed index that names no choice, such as "7" among three, parses here and is then
    // dropped by setValue without an error.
    setValue(row, indexDomain().fromString(text));
}

bool IEnumDataField::canGetValueAs(const std::wstring& typeName) const {
    // The toolkit's enumeration renderer asks for this type before reading the index as a number;
    // refused, it would show the cell's text, the bare index.
    return typeName == L"long";
}

long IEnumDataField::getValueAsLong(void* row) const {
    return getValue(row);
}

void IEnumDataField::setValueAsLong(void* row, long value) {
    // The check comes before the cast: where long has 64 bits, 4294967296 would be narrowed to 0
    // and pass for the first choice.
    if (isChoice(value)) setValue(row, static_cast<std::int32_t>(value));
}

void IEnumDataField::setValue(void* row, std::int32_t index) {
    if (isChoice(index)) storeValue(row, index);
}

std::int32_t IEnumDataField::getChoiceCount() const {
    // Without this test an empty list would count as one choice and index 0 would be stored.
    // Otherwise "a,b,c" has two commas and gives 3.
    if (choices_.empty()) return 0;
    return static_cast<std::int32_t>(std::count(choices_.begin(), choices_.end(), L',')) + 1;
}

bool IEnumDataField::isChoice(std::int64_t index) const {
    return index >= 0 && index < getChoiceCount();
}

std::wstring IEnumDataField::getTypeName() const {
    return L"choice";
}

// ---- string

IStringDataField::IStringDataField(const std::wstring& name, const domains::StringDomain& domain,
                                   bool readOnly)
    : IDataField(name, readOnly),
      domain_(domain),
      typeName_(tools::formatMessage(L"%1%:%2%", L"string", domain.maxLength)) {}

std::wstring IStringDataField::getAsString(void* row) const {
    return getValue(row);
}

void IStringDataField::setAsString(void* row, const std::wstring& text) {
    // A text below the minimum length raises, and nothing is stored.
    try {
        setValue(row, domain_.fromString(text));
    } catch (const domains::over_bound_value&) {
        // This second conversion lies outside the try, so an error it raises reaches the caller.
        // With a maximum of 6, "kilogram" is stored as "kilogr".
        setValue(row, domain_.fromString(text.substr(0, domain_.maxLength)));
    }
}

std::wstring IStringDataField::getTypeName() const {
    return typeName_;
}

// ---- lookup

ILookupDataField::ILookupDataField(const std::wstring& name,
                                   std::shared_ptr<ILookupDataFieldEditor> editor, bool readOnly)
    : IDataField(name, readOnly), editor_(std::move(editor)) {}

std::wstring ILookupDataField::getAsString(void* row) const {
    return getValue(row);
}

void ILookupDataField::setAsString(void*, const std::wstring&) {
    // A new value arrives as a whole record through setLookupValue, since a display text does not
    // tell which record is meant.
    QZ_ASSERT(false);  // a looked-up value is chosen, never typed
}

std::wstring ILookupDataField::getTypeName() const {
    return L"lookup";
}

}  // namespace qz::dpm
