/*
 * Tells whether a task still has parts to cut, and passes it to the optimiser.
 */
#include "app/core/optimisation/task_cutting.h"

#include "pvn/order_task.h"

namespace qz::Tavrin {

bool hasPartsToPlace(const pvn::OrderTask& task) { return !task.makeCuttingTask()->parts.empty(); }

void cutTask(pvn::OrderTask& task, const pvn::SheetBatches& freeStock, tools::ProcessMonitor& monitor,
             const pvn::CuttingOptimizer& optimizer) {
    // An empty optimizer is not passed on; the shorter call leaves the choice to
    // optimizeOrderTask.
    if (optimizer)
        pvn::optimizeOrderTask(task, freeStock, monitor, optimizer);
    else
        pvn::optimizeOrderTask(task, freeStock, monitor);
}

}  // namespace qz::Tavrin
