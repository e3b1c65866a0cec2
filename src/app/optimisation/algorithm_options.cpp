/*
 * Moves the optimiser's settings in two separate steps, from the registry into a plain value and
 * from that value into the cutting library's global settings.
 */
#include "app/optimisation/algorithm_options.h"

#include <cmath>
#include <string>

#include "cutting/optimizer_settings.h"
#include "tools/property_registry.h"

namespace qz::Tavrin {

AlgorithmOptions readAlgorithmOptions(tools::PropertyRegistry& registry) {
    // The lookups below depend on the registry's current section, so the caller's section is put
    // back after the last one.
    const std::wstring savedSection = registry.section;
    registry.section = L"AlgorithmOptions";
    const AlgorithmOptions defaults;
    // A hand-edited "nan" or "inf" counts as absent.
    const auto finiteOr = [](double value, double fallback) {
        return std::isfinite(value) ? value : fallback;
    };
    AlgorithmOptions options;
    options.power = finiteOr(registry.getDouble(L"power", defaults.power), defaults.power);
    options.patternCost =
        finiteOr(registry.getDouble(L"patternCost", defaults.patternCost), defaults.patternCost);
    options.fastAlgorithm = registry.getBool(L"fastAlgorithm", defaults.fastAlgorithm);
    registry.section = savedSection;
    return options;
}

void applyAlgorithmOptions(const AlgorithmOptions& options) {
    cutting::setAlgorithmPower(options.power);
    // The default cost 0.4 gives 0.4 × 0.4 + 0.001 = 0.161; a cost of 0 still leaves a weight of
    // 0.001.
    cutting::setPatternWeight(options.patternCost * 0.4 + 0.001);
    cutting::setFastAlgorithm(options.fastAlgorithm);
}

}  // namespace qz::Tavrin
