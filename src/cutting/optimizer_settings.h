#pragma once
// Process-wide effort settings of the optimiser. The worker of a run sets
// them just before it calls the optimiser and reads them during the run;
// one run at a time, so they carry no lock.
namespace qz::tools {
class PropertyRegistry;
}

namespace qz::cutting {

struct OptimizerSettings {
    double patternBuilderPower = 10;   // look-ahead budget of the depth-first builder
    double patternBuilder2Power = 10;  // population and patience of the genetic builder
    double combinationPower = 25;      // beam width and derivations of the combination search
    double patternWeight = 0.4;        // charge per distinct pattern, as sheet area shares
    bool fastAlgorithm = false;        // one basis step per format and a bigger pass weight
};

// The settings in force; tests may save and restore the whole record.
OptimizerSettings& optimizerSettings();

// The highest power accepted: the builders' populations and budgets grow with it.
inline constexpr double maxAlgorithmPower = 10;

// Sets both builder powers to power and the combination power to 2 × power,
// at least 1. Power is clamped to 0..maxAlgorithmPower; a value that is not
// finite is ignored.
void setAlgorithmPower(double power);
// A value that is not finite is ignored.
void setPatternWeight(double weight);
void setFastAlgorithm(bool fast);

// The registry's section "AlgorithmOptions" as values: "power" (default 1),
// "patternCost" (default 0.4) and "fastAlgorithm" (default false). A value
// that is not finite counts as absent. The registry's current section is kept.
struct AlgorithmOptions {
    double power = 1.0;
    double patternCost = 0.4;
    bool fastAlgorithm = false;
};
AlgorithmOptions readAlgorithmOptions(tools::PropertyRegistry& registry);

// Sets all three from the registry's section "AlgorithmOptions": "power"
// (default 1), "patternCost" (default 0.4, clamped to 0..1; the weight is
// cost × 0.4 + 0.001) and "fastAlgorithm" (default false). A value that is
// not finite counts as absent. The registry's current section is kept.
void applyAlgorithmOptions(tools::PropertyRegistry& registry);

}  // namespace qz::cutting
