#pragma once
// Text as Windows programs save "Unicode text": UTF-16 after a byte order mark.
#include <string>

namespace qz::Tavrin::testing {

inline std::string utf16Bytes(const std::u16string& text, bool littleEndian, bool mark = true) {
    std::string bytes;
    const auto put = [&](char16_t unit) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes += littleEndian ? std::string{low, high} : std::string{high, low};
    };
    if (mark) put(0xFEFF);
    for (char16_t unit : text) put(unit);
    return bytes;
}

}  // namespace qz::Tavrin::testing
