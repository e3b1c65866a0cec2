/*
 * Copies one value between a field in memory and its column's holder, with the class descriptor
 * choosing both the C++ type and the holder type. writeColumn and readColumn test the same
 * descriptors in the same order, so a type added to one needs a matching branch in the other.
 * Nothing is kept between calls.
 */
#include "odbc_persistence/column_value.h"

#include <cstdint>

#include "meta/primitive_class.h"
#include "meta/string_class.h"
#include "tools/errors.h"

namespace qz::odbc_persistence {
namespace {

// The holder types follow the descriptors (the columns were built from
// them), so a mismatch is a broken mapping: std::bad_cast.
template <class Holder, class Value>
void write(const void* value, odbc::IDataHolder& holder) {
    // Only the holder's type is checked at run time; the cast from void is not, so Value must be
    // exactly the field's type.
    dynamic_cast<Holder&>(holder).setValue(*static_cast<const Value*>(value));
}

template <class Holder, class Value>
void read(const odbc::IDataHolder& holder, void* value) {
    *static_cast<Value*>(value) = dynamic_cast<const Holder&>(holder).getValue();
}

}  // namespace

void writeColumn(const meta::IClass& descriptor, const void* value, odbc::IDataHolder& holder) {
    if (const auto* text = dynamic_cast<const meta::IStringClass*>(&descriptor))
        return dynamic_cast<odbc::StringDataHolder&>(holder).setValue(text->toString(value));
    // Primitives are matched by the address of their single descriptor, strings above by
    // interface.
    if (&descriptor == &meta::DoubleClass::instance())
        return write<odbc::DoubleDataHolder, double>(value, holder);
    // The field is read as 32 bits; a C++ long would take eight bytes on some platforms.
    if (&descriptor == &meta::IntClass::instance())
        return write<odbc::LongDataHolder, std::int32_t>(value, holder);
    if (&descriptor == &meta::BoolClass::instance())
        return write<odbc::BoolDataHolder, bool>(value, holder);
    if (&descriptor == &meta::FloatClass::instance())
        return write<odbc::FloatDataHolder, float>(value, holder);
    QZ_THROW(std::logic_error, L"Неизвестный простой тип");
}

void readColumn(const meta::IClass& descriptor, const odbc::IDataHolder& holder, void* value) {
    if (const auto* text = dynamic_cast<const meta::IStringClass*>(&descriptor))
        return text->fromString(value, dynamic_cast<const odbc::StringDataHolder&>(holder).getValue());
    if (&descriptor == &meta::DoubleClass::instance())
        return read<odbc::DoubleDataHolder, double>(holder, value);
    if (&descriptor == &meta::IntClass::instance())
        return read<odbc::LongDataHolder, std::int32_t>(holder, value);
    if (&descriptor == &meta::BoolClass::instance())
        return read<odbc::BoolDataHolder, bool>(holder, value);
    if (&descriptor == &meta::FloatClass::instance())
        return read<odbc::FloatDataHolder, float>(holder, value);
    // Reached when no branch matched, with the caller's value still unchanged.
    QZ_THROW(std::logic_error, L"Неизвестный простой тип");
}

}  // namespace qz::odbc_persistence
