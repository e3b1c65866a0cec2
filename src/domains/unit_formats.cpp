#include "domains/unit_formats.h"

#include <cmath>
#include <cstdlib>

#include "tools/property_registry.h"
#include "tools/translation.h"

namespace qz::domains {
namespace {

constexpr int highestPrecision = 6;

// A unit as the settings describe it. The settings file is outside input: a
// scale that is not positive and finite, or a precision outside 0..6,
// would make a step of zero or a text of no sense, so the default stands.
void readUnit(tools::PropertyRegistry& registry, const std::wstring& section,
              FloatingPointDomain& unit, int defaultPrecision, double defaultScale,
              const std::wstring& defaultName) {
    registry.section = section;
    int precision = registry.getInt(L"precision", defaultPrecision);
    if (precision < 0 || precision > highestPrecision) precision = defaultPrecision;
    double scale = registry.getDouble(L"scale", defaultScale);
    if (!(std::isfinite(scale) && scale > 0)) scale = defaultScale;
    // Entered values keep two more decimals than are shown.
    unit.step = 1 / (scale * powerOfTen(precision + 2));
    unit.precision = precision;
    unit.scale = scale;
    unit.name = registry.getString(L"name", tools::translate(defaultName));
}

}  // namespace

double powerOfTen(int exponent) {
    double result = 1;
    double base = 10;
    for (unsigned n = static_cast<unsigned>(std::abs(exponent)); n != 0; n >>= 1) {
        if (n & 1) result *= base;
        base *= base;
    }
    return exponent < 0 ? 1 / result : result;
}

LinearUnits LinearUnits::fromSettings(tools::PropertyRegistry& registry) {
    LinearUnits units;
    units.length.name = tools::translate(L"мм.");
    units.area.name = tools::translate(L"кв. м.");
    readUnit(registry, L"UnitsOptions/linear", units.length, 0, 1000, L"мм.");
    return units;
}

const LinearUnits& LinearUnits::instance() {
    static const LinearUnits units = fromSettings(tools::PropertyRegistry::instance());
    return units;
}

bool LinearUnits::equals(double first, double second) const {
    return std::abs(first - second) <= length.step * 0.5;
}

DisplayUnits DisplayUnits::fromSettings(tools::PropertyRegistry& registry,
                                        const LinearUnits& linear) {
    DisplayUnits units;
    units.pieces.name = tools::translate(L"шт.");
    units.levels.name = tools::translate(L"ур.");
    units.money.name = tools::translate(L"руб.");
    units.smallLength.step = linear.length.step;
    units.smallLength.scale = linear.length.scale;
    units.smallLength.name = linear.length.name;
    units.smallLength.precision = linear.length.precision + 1;
    readUnit(registry, L"UnitsOptions/length", units.runningLength, 3, 1, L"м/п");
    readUnit(registry, L"UnitsOptions/area", units.area, 2, 1, L"кв.м.");
    return units;
}

const DisplayUnits& DisplayUnits::instance() {
    static const DisplayUnits units =
        fromSettings(tools::PropertyRegistry::instance(), LinearUnits::instance());
    return units;
}

}  // namespace qz::domains
