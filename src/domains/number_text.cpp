/*
 * Converts numbers to and from wide text through from_chars and to_chars, which ignore the locale.
 * Parsers first reduce the text to ASCII with numberChars, then demand that the whole rest be one
 * number; failure gives an empty optional. The formatters write into a local buffer and widen the
 * result.
 */
#include "domains/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace qz::domains::number_text {
namespace {

bool isClassicSpace(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

// The number's characters as ASCII, leading white space and a single plus
// sign dropped; empty when a character is not ASCII.
std::optional<std::string> numberChars(const std::wstring& text) {
    std::size_t pos = 0;
    while (pos < text.size() && isClassicSpace(text[pos])) ++pos;
    // from_chars accepts a minus but no plus, so the plus is dropped here. The second sign is
    // checked because "+-5" would otherwise read as -5.
    if (pos < text.size() && text[pos] == L'+') {
        ++pos;
        if (pos < text.size() && (text[pos] == L'+' || text[pos] == L'-')) return std::nullopt;
    }
    std::string chars;
    for (; pos < text.size(); ++pos) {
        // wchar_t is signed on some platforms, hence the test below 0.
        if (text[pos] < 0 || text[pos] > 0x7F) return std::nullopt;
        chars += static_cast<char>(text[pos]);
    }
    return chars;
}

template <class T>
std::optional<T> parseFloating(const std::wstring& text) {
    const auto chars = numberChars(text);
    if (!chars || chars->empty()) return std::nullopt;
    // from_chars accepts "inf" and "nan", which no stored or typed value may be.
    const char first = (*chars)[0] == '-' ? (chars->size() > 1 ? (*chars)[1] : '\0') : (*chars)[0];
    // A lone "-" yields '\0' and fails here, while "-.5" passes.
    if (!(first == '.' || (first >= '0' && first <= '9'))) return std::nullopt;
    T value{};
    const char* begin = chars->data();
    const char* end = begin + chars->size();
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    // Stopping before the end refuses "1,5" and "12abc"; a value out of range sets ec.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::int32_t> parseInt32(const std::wstring& text) {
    const auto chars = numberChars(text);
    if (!chars || chars->empty()) return std::nullopt;
    std::int32_t value = 0;
    const char* begin = chars->data();
    const char* end = begin + chars->size();
    const auto result = std::from_chars(begin, end, value);
    // "12.5" stops at the point, and 3000000000 sets ec.
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

std::optional<double> parseDouble(const std::wstring& text) { return parseFloating<double>(text); }

std::optional<float> parseFloat(const std::wstring& text) { return parseFloating<float>(text); }

std::wstring formatInt(std::int64_t value) {
    const std::string text = std::to_string(value);
    return std::wstring(text.begin(), text.end());
}

std::wstring formatFixed(double value, int precision) {
    precision = std::clamp(precision, 0, 40);
    // The largest double has 309 integer digits; with sign, point and the clamped 40 decimals that
    // is 351 characters.
    char buffer[512];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::fixed, precision);
    if (result.ec != std::errc()) return L"";
    return std::wstring(buffer, result.ptr);
}

std::wstring formatStorage(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::scientific, 6);
    if (result.ec != std::errc()) return L"";
    std::string text(buffer, result.ptr);
    // to_chars writes at least two exponent digits; the stored form has three.
    const auto e = text.find('e');
    // The exponent digits start at e + 2, after the sign: "1.500000e+00" has two and becomes
    // "1.500000e+000".
    if (e != std::string::npos && text.size() - e - 2 < 3) text.insert(e + 2, 3 - (text.size() - e - 2), '0');
    return std::wstring(text.begin(), text.end());
}

}  // namespace qz::domains::number_text
