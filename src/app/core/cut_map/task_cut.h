#pragma once
// The worker's body of a cut of the task that a cut-map page shows: the
// task cut (app/optimisation/task_cutting.h) from the free stock that the
// page loaded when it opened. No database query, no window: its errors reach
// the thread that runs it (optimisation_thread.h).
#include "app/core/optimisation/algorithm_options.h"
#include "pvn/task_optimization.h"

namespace qz::Tavrin {

// Sets the optimiser's settings from options and cuts the task; nothing at
// all when every part is placed. optimizer empty: the cutting subsystem's
// optimiser.
void cutShownTask(pvn::OrderTask& task, const pvn::SheetBatches& freeStock, tools::ProcessMonitor& monitor,
                  const AlgorithmOptions& options, const pvn::CuttingOptimizer& optimizer = {});

}  // namespace qz::Tavrin
