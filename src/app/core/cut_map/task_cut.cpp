/*
 * Guards and prepares a cut, then hands the task to cutTask.
 */
#include "app/core/cut_map/task_cut.h"

#include "app/core/optimisation/task_cutting.h"

namespace qz::Tavrin {

void cutShownTask(pvn::OrderTask& task, const pvn::SheetBatches& freeStock, tools::ProcessMonitor& monitor,
                  const AlgorithmOptions& options, const pvn::CuttingOptimizer& optimizer) {
    if (!hasPartsToPlace(task)) return;
    // The settings go first because cutTask is given no options itself.
    applyAlgorithmOptions(options);
    cutTask(task, freeStock, monitor, optimizer);
}

}  // namespace qz::Tavrin
