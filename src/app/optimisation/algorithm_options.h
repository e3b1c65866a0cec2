#pragma once
// The optimiser's effort settings of a run, read from the settings registry
// on the user-interface thread and handed to the worker as values, so that
// the worker never reads the registry that the windows share.
namespace qz::tools {
class PropertyRegistry;
}

namespace qz::Tavrin {

struct AlgorithmOptions {
    double power = 1.0;
    double patternCost = 0.4;
    bool fastAlgorithm = false;
};

// Section "AlgorithmOptions": "power", "patternCost", "fastAlgorithm"; the
// defaults above for absent or unreadable values. The registry's current
// section is kept.
AlgorithmOptions readAlgorithmOptions(tools::PropertyRegistry& registry);

// Sets the optimiser's process-wide settings: the algorithm power, the
// pattern weight patternCost × 0.4 + 0.001 and the fast switch.
void applyAlgorithmOptions(const AlgorithmOptions& options);

}  // namespace qz::Tavrin
