/*
 * Keeps one process-wide settings record and fills it from the registry. applyAlgorithmOptions
 * reads the options first and then passes them through the setters, where the power and the weight
 * are ignored unless finite.
 */
#include "cutting/optimizer_settings.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "tools/property_registry.h"

namespace qz::cutting {

OptimizerSettings& optimizerSettings() {
    static OptimizerSettings settings;
    return settings;
}

void setAlgorithmPower(double power) {
    // The file is edited by hand: a negative power would give the genetic
    // builder no creatures, a huge one tens of thousands.
    if (!std::isfinite(power)) return;
    // The finite test above comes first because clamp would let NaN through.
    power = std::clamp(power, 0.0, maxAlgorithmPower);
    auto& settings = optimizerSettings();
    settings.patternBuilderPower = power;
    settings.patternBuilder2Power = power;
    // A power of 0.3 gives 1 instead of 0.6, and 10 gives 20.
    settings.combinationPower = 2 * power > 1 ? 2 * power : 1;
}

void setPatternWeight(double weight) {
    if (!std::isfinite(weight)) return;
    optimizerSettings().patternWeight = weight;
}

void setFastAlgorithm(bool fast) { optimizerSettings().fastAlgorithm = fast; }

AlgorithmOptions readAlgorithmOptions(tools::PropertyRegistry& registry) {
    // The destructor puts the caller's section back on every way out, also when a read throws.
    struct SectionRestorer {
        tools::PropertyRegistry& registry;
        std::wstring saved;
        ~SectionRestorer() { registry.section = std::move(saved); }
    } restorer{registry, registry.section};
    registry.section = L"AlgorithmOptions";

    // A hand-edited "nan" or "inf" counts as absent.
    const auto finiteOr = [](double value, double fallback) {
        return std::isfinite(value) ? value : fallback;
    };
    const AlgorithmOptions defaults;
    AlgorithmOptions options;
    options.power = finiteOr(registry.getDouble(L"power", defaults.power), defaults.power);
    options.patternCost =
        finiteOr(registry.getDouble(L"patternCost", defaults.patternCost), defaults.patternCost);
    options.fastAlgorithm = registry.getBool(L"fastAlgorithm", defaults.fastAlgorithm);
    return options;
}

void applyAlgorithmOptions(tools::PropertyRegistry& registry) {
    const AlgorithmOptions options = readAlgorithmOptions(registry);
    setAlgorithmPower(options.power);
    // A cost of 0.4 becomes 0.161, and a cost of 3 is clamped to 1, giving 0.401; even cost 0
    // keeps a weight of 0.001.
    setPatternWeight(std::clamp(options.patternCost, 0.0, 1.0) * 0.4 + 0.001);
    setFastAlgorithm(options.fastAlgorithm);
}

}  // namespace qz::cutting
