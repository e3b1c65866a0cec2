#pragma once
// The attribute values of the report page tags PATTERNVIEW and EDGESVIEW.
#include <cstdint>
#include <string>

namespace qz::Tavrin {

constexpr int defaultPatternRatio = 75;
constexpr int defaultEdgesRatio = 33;

// RATIO: a whole number of percent, "50" or "50%", read as the C library's
// "%i" reads it; the default when nothing can be read.
int ratioOf(const std::wstring& text, int defaultValue);
// PATTERNID: the decimal number of its leading digits; 0 when it has none.
std::int32_t patternKeyOf(const std::wstring& text);

}  // namespace qz::Tavrin
