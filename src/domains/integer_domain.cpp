/*
 * Reads and prints 32-bit integers, with the bounds enforced on reading alone. Parsing comes
 * first, so a number too large for 32 bits is reported as invalid_domain_value and not as out of
 * bounds.
 */
#include "domains/integer_domain.h"

#include "domains/domain_errors.h"
#include "domains/number_text.h"
#include "tools/errors.h"

namespace qz::domains {

IntegerDomain::IntegerDomain(const std::wstring& name, std::int32_t min, std::int32_t max)
    : name(name), min(min), max(max) {
    QZ_ASSERT(max >= min);
}

std::int32_t IntegerDomain::fromString(const std::wstring& text) const {
    const auto value = number_text::parseInt32(text);
    if (!value) QZ_THROW(invalid_domain_value, L"Некорректный числовой формат [%1%]", text);
    // Both bounds are inclusive: for 1 to 10, 0 and 11 throw while 1 and 10 pass.
    if (*value < min)
        QZ_THROW(under_bound_value, L"Значение [%1%] находится вне диапазона [%2%...%3%]",
                 toString(*value), toString(min), toString(max));
    if (*value > max)
        QZ_THROW(over_bound_value, L"Значение [%1%] находится вне диапазона [%2%...%3%]",
                 toString(*value), toString(min), toString(max));
    return *value;
}

std::wstring IntegerDomain::toString(std::int32_t value) const {
    return number_text::formatInt(value);
}

}  // namespace qz::domains
