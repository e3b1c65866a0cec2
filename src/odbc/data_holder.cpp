/*
 * Moves column values between typed C++ values and memory shared with the ODBC driver. Binding
 * hands the driver the addresses of a holder's buffer and indicator, so the holder must outlive
 * the use of that binding. Later fetches and setValue calls then work on the same memory. The
 * indicator alone decides whether a value is NULL, and the text setters parse through the domain
 * before they store through setValue.
 */
#include "odbc/data_holder.h"

#include <algorithm>

#include "domains/domain_errors.h"
#include "odbc/odbc_error.h"
#include "odbc/statement.h"
#include "tools/text.h"

namespace qz::odbc {
namespace {

// Two UTF-16 units per character at most, and the terminating null.
std::size_t unitsFor(std::uint32_t maxLength) { return 2 * std::size_t(maxLength) + 1; }

// Parses into holder through its domain; a bound replaces an out-of-range value
// and an unparsable text leaves the holder as it was.
template <class Holder, class Domain>
void parseBounded(Holder& holder, const Domain& domain, const std::wstring& text) {
    // With bounds 1 and 100, the text 250 stores 100. Storing a bound also clears NULL, whereas an
    // unparsable text leaves a NULL holder NULL.
    try {
        holder.setValue(domain.fromString(text));
    } catch (const domains::under_bound_value&) {
        holder.setValue(domain.min);
    } catch (const domains::over_bound_value&) {
        holder.setValue(domain.max);
    } catch (const domains::invalid_domain_value&) {
    }
}

}  // namespace

void IDataHolder::bindColumn(Statement& statement, SQLUSMALLINT column) {
    const Handle& handle = statement.getHandle();
    QZ_ODBC_CHECK(SQLBindCol(handle.get(), column, getCType(), getBuffer(), getBufferLength(),
                             &indicator_),
                  handle, L"Не могу привязать колонку");
}

void IDataHolder::bindParameter(Statement& statement, SQLUSMALLINT position) {
    const Handle& handle = statement.getHandle();
    // The driver reads the buffer and the indicator when the statement executes, not here, so a
    // value set after binding is the one sent.
    QZ_ODBC_CHECK(SQLBindParameter(handle.get(), position, SQL_PARAM_INPUT, getCType(),
                                   getSqlType(), getColumnSize(), getDecimalDigits(),
                                   getBuffer(), getBufferLength(), &indicator_),
                  handle, L"Не могу привязать параметр");
}

// --- StringDataHolder

StringDataHolder::StringDataHolder(const std::wstring& name,
                                   const domains::StringDomain& domain)
    : IDataHolder(name), domain_(domain), buffer_(unitsFor(domain.maxLength), 0) {}

SQLLEN StringDataHolder::getBufferLength() const {
    // ODBC expects bytes, not units: a maxLength of 10 gives 21 units, hence 42 bytes with a
    // two-byte SQLWCHAR.
    return static_cast<SQLLEN>(buffer_.size() * sizeof(SQLWCHAR));
}

// SQL_NTS makes the driver find the length by the terminating null, so the buffer must stay
// terminated.
void StringDataHolder::setNull(bool null) { indicator_ = null ? SQL_NULL_DATA : SQL_NTS; }

std::wstring StringDataHolder::getValue() const {
    if (isNull()) return std::wstring();
    // The end is found by the null and not by the indicator, which holds SQL_NTS after setValue
    // but a byte length after a fetch.
    const auto end = std::find(buffer_.begin(), buffer_.end(), SQLWCHAR(0));
    std::wstring value = tools::fromUtf16(std::u16string(buffer_.begin(), end));
    // The buffer has room for twice the width in UTF-16 units, so a longer
    // value that the driver cut to fit holds more than maxLength characters
    // and may end in half a surrogate pair; the width keeps whole characters.
    if (value.size() > domain_.maxLength) value.resize(domain_.maxLength);
    return value;
}

void StringDataHolder::setValue(const std::wstring& value) {
    if (isNull()) setNull(false);
    // Needed even when the holder was not NULL: a fetch leaves the old value's byte length here,
    // and the new text would be sent with that length.
    indicator_ = SQL_NTS;
    // At most maxLength wide characters become at most twice as many units, so the text and its
    // null fit the buffer.
    const std::u16string units = tools::toUtf16(value.substr(0, domain_.maxLength));
    // Copying into the existing storage keeps the address given to the driver valid; a
    // reallocation would leave the binding dangling.
    std::copy(units.begin(), units.end(), buffer_.begin());
    buffer_[units.size()] = 0;
}

void StringDataHolder::setAsString(const std::wstring& text) {
    try {
        setValue(domain_.fromString(text));
    } catch (const domains::over_bound_value&) {
        setValue(text.substr(0, domain_.maxLength));
    }
}

// --- LongDataHolder

LongDataHolder::LongDataHolder(const std::wstring& name, const domains::IntegerDomain& domain)
    : IDataHolder(name), domain_(domain) {}

// The value itself stays in place under NULL, but getValue then reports 0. For a fixed-size C type
// any indicator other than SQL_NULL_DATA will do, as the driver takes the length from the type.
void LongDataHolder::setNull(bool null) { indicator_ = null ? SQL_NULL_DATA : 0; }

void LongDataHolder::setValue(std::int32_t value) {
    if (isNull()) setNull(false);
    value_ = value;
}

std::wstring LongDataHolder::getAsString() const { return domain_.toString(getValue()); }

void LongDataHolder::setAsString(const std::wstring& text) {
    parseBounded(*this, domain_, text);
}

// --- floating holders

template <class T>
BasicFloatingDataHolder<T>::BasicFloatingDataHolder(
    const std::wstring& name, const domains::BasicFloatingPointDomain<T>& domain)
    : IDataHolder(name), domain_(domain) {}

template <class T>
SQLSMALLINT BasicFloatingDataHolder<T>::getCType() const {
    // The size of T picks the C type, and getSqlType makes the same choice, so the two must change
    // together.
    return sizeof(T) == sizeof(double) ? SQL_C_DOUBLE : SQL_C_FLOAT;
}

template <class T>
SQLSMALLINT BasicFloatingDataHolder<T>::getSqlType() const {
    return sizeof(T) == sizeof(double) ? SQL_DOUBLE : SQL_REAL;
}

template <class T>
void BasicFloatingDataHolder<T>::setNull(bool null) {
    indicator_ = null ? SQL_NULL_DATA : 0;
}

template <class T>
void BasicFloatingDataHolder<T>::setValue(T value) {
    if (isNull()) setNull(false);
    value_ = value;
}

template <class T>
std::wstring BasicFloatingDataHolder<T>::getAsString() const {
    return domain_.toStorageString(getValue());
}

template <class T>
void BasicFloatingDataHolder<T>::setAsString(const std::wstring& text) {
    parseBounded(*this, domain_, text);
}

// The member templates are defined only in this file and the header declares these instantiations
// extern, so a holder of another T would not link without its own line here.
template class BasicFloatingDataHolder<double>;
template class BasicFloatingDataHolder<float>;

// --- BoolDataHolder

BoolDataHolder::BoolDataHolder(const std::wstring& name) : IDataHolder(name) {}

void BoolDataHolder::setNull(bool null) { indicator_ = null ? SQL_NULL_DATA : 0; }

void BoolDataHolder::setValue(bool value) {
    if (isNull()) setNull(false);
    value_ = value ? 1 : 0;
}

std::wstring BoolDataHolder::getAsString() const {
    return domains::BoolDomain().toString(getValue());
}

void BoolDataHolder::setAsString(const std::wstring& text) {
    try {
        // A text that does not parse throws before setValue is reached, so both the old value and
        // a NULL state survive.
        setValue(domains::BoolDomain().fromString(text));
    } catch (const domains::invalid_domain_value&) {
    }
}

}  // namespace qz::odbc
