#pragma once
// One order task through the optimiser: the parts still unplaced, cut from
// the free stock that the task's present patterns leave.
#include <functional>
#include <memory>
#include <vector>

#include "pvn/order_task.h"

namespace qz::tools {
class ProcessMonitor;
}

namespace qz::pvn {

// The optimiser's entry point as the task sees it (the cutting
// subsystem's optimizeCutting, or a stand-in in tests).
using CuttingOptimizer = std::function<std::vector<cutting::PatternBatch>(
    const std::shared_ptr<cutting::Task>& task, const SheetBatches& sheetBatches,
    tools::ProcessMonitor& monitor)>;

// The free stock less, per sheet format (by identity), the used sheets: one
// new batch per format in the order of the stock, formats with nothing left
// dropped.
SheetBatches stockLeft(const SheetBatches& freeStock, const SheetBatches& usedSheets);
// The free stock less the sheets that the task's patterns use.
SheetBatches stockLeftFor(const OrderTask& task, const SheetBatches& freeStock);

// Appends the optimiser's batches for the parts still unplaced to the task's
// patterns, which stay. Passes the task over, answering false, when every
// part is placed or no stock is left. The optimiser's errors reach the caller.
bool optimizeOrderTask(OrderTask& task, const SheetBatches& freeStock,
                       tools::ProcessMonitor& monitor, const CuttingOptimizer& optimizer);
// The same with the cutting subsystem's optimiser.
bool optimizeOrderTask(OrderTask& task, const SheetBatches& freeStock, tools::ProcessMonitor& monitor);

}  // namespace qz::pvn
