#pragma once
// Numbers to and from text in the classic form (point as decimal separator,
// no grouping), never through the user's locale.
#include <cstdint>
#include <optional>
#include <string>

namespace qz::domains::number_text {

// One signed decimal integer: leading white space skipped, an optional sign,
// nothing after it; empty when the text is no such number or leaves 32 bits.
std::optional<std::int32_t> parseInt32(const std::wstring& text);
// One finite floating-point number (sign, fraction and exponent allowed),
// leading white space skipped, nothing after it.
std::optional<double> parseDouble(const std::wstring& text);
std::optional<float> parseFloat(const std::wstring& text);

std::wstring formatInt(std::int64_t value);
// Fixed notation with exactly precision digits after the point.
std::wstring formatFixed(double value, int precision);
// d.dddddde±xxx: six digits after the point, three exponent digits.
std::wstring formatStorage(double value);

}  // namespace qz::domains::number_text
