#pragma once
#include <cstdint>
#include <string>

namespace qz::domains {

// Floating-point values in base units (metres, square metres, fractions),
// shown multiplied by scale with precision decimals, rounded to step, and
// bounded by [min, max] with a tolerance of half a step. Also the record of
// a display unit.
template <class T>
struct BasicFloatingPointDomain {
    BasicFloatingPointDomain(std::int32_t precision, const std::wstring& name, T step, T min,
                             T max, T scale);

    // The value in base units of a display text.
    T fromString(const std::wstring& text) const;
    // value × scale, fixed notation, precision decimals.
    std::wstring toString(T value) const;
    // value × scale as d.dddddde±xxx, the form stored in the settings file.
    std::wstring toStorageString(T value) const;
    // The nearest multiple of step (halves up); huge values stay as they are.
    T round(T value) const;

    T step;
    T min;
    T max;
    T scale;
    std::int32_t precision;
    std::wstring name;
};

using FloatingPointDomain = BasicFloatingPointDomain<double>;
using SingleFloatingPointDomain = BasicFloatingPointDomain<float>;

extern template struct BasicFloatingPointDomain<double>;
extern template struct BasicFloatingPointDomain<float>;

}  // namespace qz::domains
