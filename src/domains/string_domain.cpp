/*
 * Passes a text through unchanged when its length lies within the domain's inclusive bounds, and
 * throws otherwise.
 */
#include "domains/string_domain.h"

#include "domains/domain_errors.h"
#include "tools/errors.h"

namespace qz::domains {
namespace {

// The caller passes line, since __LINE__ in here would point at this helper and not at the failed
// check.
template <class Exception>
[[noreturn]] void throwLength(const std::wstring& text, const StringDomain& domain, int line) {
    // This message alone uses "," without a blank before its location.
    throw Exception(tools::makeErrorText(
        tools::formatMessage(L"Длина [%1%] должна находится в пределах [%2%...%3%]", text,
                             domain.minLength, domain.maxLength),
        __FILE__, line, ","));
}

}  // namespace

std::wstring StringDomain::fromString(const std::wstring& text) const {
    if (text.size() < minLength) throwLength<under_bound_value>(text, *this, __LINE__);
    if (text.size() > maxLength) throwLength<over_bound_value>(text, *this, __LINE__);
    return text;
}

}  // namespace qz::domains
