#include "pvn/text_order.h"

#include <algorithm>

namespace qz::pvn {
namespace {

// The first UTF-16 unit of a character and, for one outside the basic
// plane, its second; comparing these pairs is comparing the UTF-16 forms.
struct Units {
    char16_t first;
    char16_t second;
};

Units unitsOf(wchar_t c) {
    const auto code = static_cast<char32_t>(c);
    if (code > 0x10FFFF) return {u'\uFFFD', 0};  // no character: as the converters write it
    if (code < 0x10000) return {static_cast<char16_t>(code), 0};
    const char32_t offset = code - 0x10000;
    return {static_cast<char16_t>(0xD800 + (offset >> 10)),
            static_cast<char16_t>(0xDC00 + (offset & 0x3FF))};
}

}  // namespace

bool lessByCodeUnits(const std::wstring& a, const std::wstring& b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (a[i] == b[i]) continue;
        const Units x = unitsOf(a[i]);
        const Units y = unitsOf(b[i]);
        if (x.first != y.first) return x.first < y.first;
        if (x.second != y.second) return x.second < y.second;
    }
    return a.size() < b.size();
}

}  // namespace qz::pvn
