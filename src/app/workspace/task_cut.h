#pragma once
// The worker's body of a cut of the task that a cut-map page shows: the
// parts still to place, cut from the free stock that the page loaded when it
// opened, less what the task's patterns use. No database query, no window:
// its errors reach the thread that runs it (optimisation_thread.h).
#include "app/optimisation/algorithm_options.h"
#include "pvn/task_optimization.h"

namespace qz::Tavrin {

// Appends the optimiser's batches to the task; nothing when every part is
// placed. optimizer empty: the cutting subsystem's optimiser.
void cutShownTask(pvn::OrderTask& task, const pvn::SheetBatches& freeStock, tools::ProcessMonitor& monitor,
                  const AlgorithmOptions& options, const pvn::CuttingOptimizer& optimizer = {});

}  // namespace qz::Tavrin
