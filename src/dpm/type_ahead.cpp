/*
 * Decides which typed characters join the search, and scans the rows from the top for the first
 * whose upper-cased text starts with the upper-cased prefix.
 */
#include "dpm/type_ahead.h"

#include <cstdint>

#include "tools/text.h"

namespace qz::dpm {

bool isTypeAheadCharacter(wchar_t c) {
    const auto code = static_cast<std::uint32_t>(c);
    if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) return false;  // control characters
    if (code >= 0xD800 && code <= 0xDFFF) return false;                // no scalar value
    return code <= 0x10FFFF && code != 0xFFFE && code != 0xFFFF;
}

TypeAheadSearch::Result TypeAheadSearch::type(
    wchar_t c, bool tipCurrent, int rowCount,
    const std::function<std::wstring(int row)>& cellText) const {
    Result result;
    // With the prefix "AB" and c = 'c', a current tip gives "ABC" and a closed one gives "C";
    // prefix_ itself stays as it was.
    result.prefix = (tipCurrent ? prefix_ : std::wstring()) + tools::toUpper(c);
    for (int row = 0; row < rowCount; ++row) {
        const std::wstring text = tools::toUpper(cellText(row));
        if (text.compare(0, result.prefix.size(), result.prefix) == 0 &&
            text.size() >= result.prefix.size()) {
            result.row = row;
            break;
        }
    }
    return result;
}

}  // namespace qz::dpm
