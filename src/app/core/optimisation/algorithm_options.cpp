/*
 * Pushes one run's options into the cutting module's setters before that run cuts anything.
 */
#include "app/core/optimisation/algorithm_options.h"

#include "cutting/optimizer_settings.h"

namespace qz::Tavrin {

void applyAlgorithmOptions(const AlgorithmOptions& options) {
    cutting::setAlgorithmPower(options.power);
    // Cost 0 still weighs 0.001; cost 5 gives 2.001.
    cutting::setPatternWeight(options.patternCost * 0.4 + 0.001);
    cutting::setFastAlgorithm(options.fastAlgorithm);
}

}  // namespace qz::Tavrin
