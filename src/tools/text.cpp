/*
 * Converts wide text to and from UTF-8 and UTF-16 one code point at a time, and upper-cases
 * letters from fixed tables. One wchar_t is taken to hold a whole code point: wide text is neither
 * searched for surrogate pairs nor split into them, so the code relies on a wchar_t wider than 16
 * bits. Damaged input does not make a conversion fail; it leaves U+FFFD in the result, so
 * converting back does not restore it.
 */
#include "tools/text.h"

#include <cwctype>

namespace qz::tools {
namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

// Shuts out the surrogates D800..DFFF. A negative wchar_t, cast to char32_t, becomes a huge value
// and fails the upper bound.
bool isScalarValue(char32_t c) {
    return c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF);
}

// Example: U+20AC takes the three-byte branch and gives E2 82 AC. The replacement is made before
// the length is chosen, so a bad value gives the three bytes EF BF BD.
void appendUtf8(std::string& out, char32_t c) {
    if (!isScalarValue(c)) c = replacementCharacter;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one sequence at text[pos], advancing pos. An ill-formed sequence
// yields U+FFFD and consumes its maximal valid prefix (at least one byte).
char32_t decodeUtf8(const std::string& text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // Needs pos < text.size(). The lead byte is consumed before any check, so the loop in toWide
    // advances even on bad input.
    const unsigned char lead = byte(pos++);
    if (lead < 0x80) return lead;

    int length;
    char32_t code;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2; code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3; code = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;        // overlong
        if (lead == 0xED) high = 0x9F;       // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4; code = lead & 0x07;
        if (lead == 0xF0) low = 0x90;        // overlong
        if (lead == 0xF4) high = 0x8F;       // above U+10FFFF
    } else {
        // A stray continuation byte (80..BF), C0 or C1, which could only begin overlong forms, or
        // F5..FF.
        return replacementCharacter;
    }
    for (int i = 1; i < length; ++i) {
        if (pos >= text.size()) return replacementCharacter;
        const unsigned char next = byte(pos);
        const unsigned char lo = i == 1 ? low : 0x80;
        const unsigned char hi = i == 1 ? high : 0xBF;
        // The offending byte is not consumed, as it may begin the next sequence: E2 82 41 gives
        // U+FFFD and then "A".
        if (next < lo || next > hi) return replacementCharacter;
        code = (code << 6) | (next & 0x3F);
        ++pos;
    }
    return code;
}

// Letters whose upper case lies at a fixed distance, as [first, last, delta].
struct CaseRange {
    char32_t first, last;
    int delta;
};

// 00F7, the division sign, is left out between the Latin ranges. Final sigma 03C2 has its own
// delta so that it meets 03C3 at 03A3.
constexpr CaseRange caseRanges[] = {
    {U'a', U'z', -32},
    {0x00E0, 0x00F6, -32}, {0x00F8, 0x00FE, -32}, {0x00FF, 0x00FF, 0x178 - 0xFF},
    {0x03B1, 0x03C1, -32}, {0x03C3, 0x03CB, -32}, {0x03C2, 0x03C2, -31},
    {0x0430, 0x044F, -32},  // а..я
    {0x0450, 0x045F, -80},  // ѐ..џ
};

// Alphabets where upper and lower case alternate: even upper, odd lower.
struct AlternatingRange {
    char32_t first, last;
};

// 0130 and 0131 are left out: clearing the low bit would turn dotless i into dotted capital I.
constexpr AlternatingRange alternatingRanges[] = {
    {0x0100, 0x012F}, {0x0132, 0x0137}, {0x014A, 0x0177},
    {0x0460, 0x0481}, {0x048A, 0x04BF}, {0x04D0, 0x052F},
};

// Ranges where the lower case is odd-numbered with odd first (Ĺ..ň, Ÿ..ž, Ӂ..ӎ).
constexpr AlternatingRange oddUpperRanges[] = {
    {0x0139, 0x0148}, {0x0179, 0x017E}, {0x04C1, 0x04CE},
};

}  // namespace

std::string toNarrow(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) appendUtf8(out, static_cast<char32_t>(c));
    return out;
}

std::wstring toWide(const std::string& text) {
    std::wstring out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) out += static_cast<wchar_t>(decodeUtf8(text, pos));
    return out;
}

std::u16string toUtf16(const std::wstring& text) {
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t w : text) {
        char32_t c = static_cast<char32_t>(w);
        if (!isScalarValue(c)) c = replacementCharacter;
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            // Example: U+1F600 less 0x10000 is F600; its upper ten bits give D83D and its lower
            // ten DE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        }
    }
    return out;
}

std::wstring fromUtf16(const std::u16string& text) {
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // The bound is tested before text[i + 1] is read. A high surrogate at the end, or without
        // a low one after it, falls to the next branch, and the following unit is then judged by
        // itself.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            out += static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            out += static_cast<wchar_t>(replacementCharacter);
        } else {
            out += static_cast<wchar_t>(c);
        }
    }
    return out;
}

wchar_t toUpper(wchar_t w) {
    const auto c = static_cast<char32_t>(w);
    for (const auto& range : caseRanges)
        if (c >= range.first && c <= range.last) return static_cast<wchar_t>(c + range.delta);
    for (const auto& range : alternatingRanges)
        if (c >= range.first && c <= range.last) return static_cast<wchar_t>(c & ~char32_t{1});
    // 013A becomes 0139. An odd character here is already upper case and goes on to the C library.
    for (const auto& range : oddUpperRanges)
        if (c >= range.first && c <= range.last && c % 2 == 0) return static_cast<wchar_t>(c - 1);
    if (c < 0x80) return w;
    // Anything else: the C library's answer, which is right whenever a locale
    // with that alphabet is set.
    return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(w)));
}

// Maps one character to one, so the length stays the same and no letter expands into two.
std::wstring toUpper(const std::wstring& text) {
    std::wstring out(text);
    for (auto& c : out) c = toUpper(c);
    return out;
}

}  // namespace qz::tools
