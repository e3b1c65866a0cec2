#pragma once
// The optimiser's effort settings of a run, read from the settings registry
// on the user-interface thread and handed to the worker as values, so that
// the worker never reads the registry that the windows share.
#include "cutting/optimizer_settings.h"

namespace qz::Tavrin {

// Section "AlgorithmOptions": "power", "patternCost", "fastAlgorithm", as
// the optimiser's settings module reads them.
using cutting::AlgorithmOptions;
using cutting::readAlgorithmOptions;

// Sets the optimiser's process-wide settings: the algorithm power, the
// pattern weight patternCost × 0.4 + 0.001 and the fast switch.
void applyAlgorithmOptions(const AlgorithmOptions& options);

}  // namespace qz::Tavrin
