/*
 * Words a refused deletion from its odbc_error, whose integrity flag decides whether the
 * translated explanation comes first.
 */
#include "odbc/deletion_refusal.h"

#include "odbc/odbc_error.h"
#include "tools/translation.h"

namespace qz::odbc {

std::wstring deletionRefusalText(const odbc_error& refused) {
    if (!refused.isIntegrityViolation()) return refused.getDriverText();
    return tools::translate(recordInUseText) + L"\n\n" + refused.getDriverText();
}

}  // namespace qz::odbc
