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
    power = std::clamp(power, 0.0, maxAlgorithmPower);
    auto& settings = optimizerSettings();
    settings.patternBuilderPower = power;
    settings.patternBuilder2Power = power;
    settings.combinationPower = 2 * power > 1 ? 2 * power : 1;
}

void setPatternWeight(double weight) {
    if (!std::isfinite(weight)) return;
    optimizerSettings().patternWeight = weight;
}

void setFastAlgorithm(bool fast) { optimizerSettings().fastAlgorithm = fast; }

void applyAlgorithmOptions(tools::PropertyRegistry& registry) {
    struct SectionRestorer {
        tools::PropertyRegistry& registry;
        std::wstring saved;
        ~SectionRestorer() { registry.section = std::move(saved); }
    } restorer{registry, registry.section};
    registry.section = L"AlgorithmOptions";

    // A value that is not finite counts as absent.
    const auto finiteOr = [](double value, double fallback) {
        return std::isfinite(value) ? value : fallback;
    };
    setAlgorithmPower(finiteOr(registry.getDouble(L"power", 1.0), 1.0));
    const double cost = finiteOr(registry.getDouble(L"patternCost", 0.4), 0.4);
    setPatternWeight(std::clamp(cost, 0.0, 1.0) * 0.4 + 0.001);
    setFastAlgorithm(registry.getBool(L"fastAlgorithm", false));
}

}  // namespace qz::cutting
