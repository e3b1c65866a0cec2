#pragma once
// Cutting one task of an order: the one place where a task's parts still
// unplaced go to the optimiser. The caller brings the free stock (loaded on
// the worker by "cut all tasks", on the user-interface thread by the cut-map
// page) and runs it where it likes; it touches no window and no database.
#include "pvn/task_optimization.h"

namespace qz::tools {
class ProcessMonitor;
}

namespace qz::Tavrin {

// Whether the task has parts that its patterns do not place yet: a task
// without any needs no stock at all.
bool hasPartsToPlace(const pvn::OrderTask& task);

// Appends to the task the optimiser's batches for its parts still unplaced,
// cut from freeStock less the sheets its patterns already use. Nothing is
// appended when every part is placed or no sheet is left. The optimiser's
// errors pass on; the task keeps the patterns it had. optimizer empty: the
// cutting subsystem's optimiser.
void cutTask(pvn::OrderTask& task, const pvn::SheetBatches& freeStock, tools::ProcessMonitor& monitor,
             const pvn::CuttingOptimizer& optimizer = {});

}  // namespace qz::Tavrin
