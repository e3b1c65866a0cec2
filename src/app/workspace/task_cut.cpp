/*
 * Cuts what is left of one task; when nothing is left it returns before the options are applied,
 * which otherwise must precede the optimiser's run.
 */
#include "app/workspace/task_cut.h"

namespace qz::Tavrin {

void cutShownTask(pvn::OrderTask& task, const pvn::SheetBatches& freeStock, tools::ProcessMonitor& monitor,
                  const AlgorithmOptions& options, const pvn::CuttingOptimizer& optimizer) {
    if (task.makeCuttingTask()->parts.empty()) return;
    applyAlgorithmOptions(options);
    if (optimizer)
        pvn::optimizeOrderTask(task, freeStock, monitor, optimizer);
    else
        pvn::optimizeOrderTask(task, freeStock, monitor);
}

}  // namespace qz::Tavrin
