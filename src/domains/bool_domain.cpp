/*
 * Turns booleans into text and back, accepting just the two lowercase words: "True", "1" and an
 * empty text all throw invalid_domain_value.
 */
#include "domains/bool_domain.h"

#include "domains/domain_errors.h"
#include "tools/errors.h"

namespace qz::domains {

bool BoolDomain::fromString(const std::wstring& text) const {
    if (text == L"true") return true;
    if (text == L"false") return false;
    QZ_THROW(invalid_domain_value, L"Некорректный формат булевского значения [%1%]", text);
}

std::wstring BoolDomain::toString(bool value) const { return value ? L"true" : L"false"; }

}  // namespace qz::domains
