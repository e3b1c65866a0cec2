/*
 * Reads numbers from attribute texts without throwing: unreadable text gives the default ratio or
 * the key 0.
 */
#include "app/core/reports/tag_attributes.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cwchar>

namespace qz::Tavrin {

int ratioOf(const std::wstring& text, int defaultValue) {
    int value = defaultValue;
    const bool percent = !text.empty() && text.back() == L'%';
    // "%i" takes the base from the prefix, so "0x10" gives 16 and "010" gives 8.
    if (std::swscanf(text.c_str(), percent ? L"%i%%" : L"%i", &value) != 1) return defaultValue;
    return value;
}

std::int32_t patternKeyOf(const std::wstring& text) {
    // wcstol sets errno on overflow but never clears it, so an old ERANGE would reject a good key.
    errno = 0;
    const long value = std::wcstol(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value > INT32_MAX || value < INT32_MIN) return 0;  // no pattern has it
    return static_cast<std::int32_t>(value);
}

}  // namespace qz::Tavrin
