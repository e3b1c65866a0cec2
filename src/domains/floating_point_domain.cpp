/*
 * Converts between display text and base units. fromString parses, divides by scale, checks the
 * bounds and only then rounds to the step, while the two text forms multiply by scale without
 * rounding to the step.
 */
#include "domains/floating_point_domain.h"

#include <cmath>
#include <limits>
#include <optional>

#include "domains/domain_errors.h"
#include "domains/number_text.h"
#include "tools/errors.h"

namespace qz::domains {
namespace {

// The unnamed second parameter only selects the overload, so a float is parsed directly and not
// narrowed from a double.
std::optional<double> parse(const std::wstring& text, double) {
    return number_text::parseDouble(text);
}

std::optional<float> parse(const std::wstring& text, float) {
    return number_text::parseFloat(text);
}

}  // namespace

template <class T>
BasicFloatingPointDomain<T>::BasicFloatingPointDomain(std::int32_t precision,
                                                      const std::wstring& name, T step, T min,
                                                      T max, T scale)
    : step(step), min(min), max(max), scale(scale), precision(precision), name(name) {
    QZ_ASSERT(max >= min);
}

template <class T>
T BasicFloatingPointDomain<T>::fromString(const std::wstring& text) const {
    const auto parsed = parse(text, T{});
    if (!parsed) QZ_THROW(invalid_domain_value, L"Некорректный числовой формат [%1%]", text);
    const T value = *parsed / scale;
    const T halfStep = step * T(0.5);
    // With min 0 and step 0.01, a value of -0.004 passes and then rounds to 0.
    if (min - value > halfStep)
        QZ_THROW(under_bound_value, L"Значение [%1%] не входит в диапазон [%2%...%3%]",
                 toString(value), toString(min), toString(max));
    if (value - max > halfStep)
        QZ_THROW(over_bound_value, L"Значение [%1%] не входит в диапазон [%2%...%3%]",
                 toString(value), toString(min), toString(max));
    return round(value);
}

template <class T>
std::wstring BasicFloatingPointDomain<T>::toString(T value) const {
    return number_text::formatFixed(static_cast<double>(value * scale), precision);
}

template <class T>
std::wstring BasicFloatingPointDomain<T>::toStorageString(T value) const {
    return number_text::formatStorage(static_cast<double>(value * scale));
}

template <class T>
T BasicFloatingPointDomain<T>::round(T value) const {
    // A domain without a positive step has nothing to round to.
    if (!(step > 0) || !std::isfinite(value)) return value;
    const T epsilon = std::numeric_limits<T>::epsilon();
    // Past a value-to-step ratio of about 1 / epsilon the type cannot resolve single steps. For
    // float and step 0.01 that starts near 83886.
    if (std::log(std::abs(value) + step) - std::log(step) > -std::log(epsilon)) return value;
    // With step 0.5, 1.25 becomes 1.5 and -1.25 becomes -1.
    return std::floor(value / step + T(0.5)) * step;
}

// The header declares these two instantiations extern, so their code must be generated here.
template struct BasicFloatingPointDomain<double>;
template struct BasicFloatingPointDomain<float>;

}  // namespace qz::domains
