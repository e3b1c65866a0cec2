/*
 * Finds the free sheets that a task's present patterns leave and has an optimiser cut the still
 * unplaced parts from them. Sheet formats are matched by the address of the scheme object, so
 * equal formats held in separate objects count as different ones. The entry point without an
 * optimiser argument passes the cutting subsystem's one to the general version.
 */
#include "pvn/task_optimization.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "cutting/optimizer.h"

namespace qz::pvn {

SheetBatches stockLeft(const SheetBatches& freeStock, const SheetBatches& usedSheets) {
    // Wide sums: stock rows and orders may hold any int.
    std::unordered_map<const cutting::SheetScheme*, std::int64_t> used;
    for (const auto& batch : usedSheets) used[batch->sheetScheme.get()] += batch->quantity;

    // One entry per format, in the order of the stock, with what is left of it.
    std::vector<std::pair<std::shared_ptr<cutting::SheetScheme>, std::int64_t>> left;
    std::unordered_map<const cutting::SheetScheme*, std::size_t> index;
    for (const auto& stock : freeStock) {
        const auto [entry, added] = index.emplace(stock->sheetScheme.get(), left.size());
        // The used total is taken off once, at the format's first row; later rows just add. Rows
        // of 5 and 3 with 6 used go 5 - 6 = -1, then -1 + 3 = 2.
        if (added)
            left.emplace_back(stock->sheetScheme, stock->quantity - used[stock->sheetScheme.get()]);
        else
            left[entry->second].second += stock->quantity;
    }
    SheetBatches available;
    // Tested after all rows are summed, since a later row can lift a negative balance. The cap
    // keeps a large sum within 32 bits.
    for (const auto& [format, count] : left)
        if (count > 0)
            available.push_back(std::make_shared<cutting::SheetBatchScheme>(
                format, static_cast<std::int32_t>(
                            std::min<std::int64_t>(count, std::numeric_limits<std::int32_t>::max()))));
    return available;
}

SheetBatches stockLeftFor(const OrderTask& task, const SheetBatches& freeStock) {
    return stockLeft(freeStock, task.usedSheets());
}

bool optimizeOrderTask(OrderTask& task, const SheetBatches& freeStock,
                       tools::ProcessMonitor& monitor, const CuttingOptimizer& optimizer) {
    const auto unplaced = task.makeCuttingTask();
    if (unplaced->parts.empty()) return false;
    const auto stock = stockLeftFor(task, freeStock);
    if (stock.empty()) return false;
    auto batches = optimizer(unplaced, stock, monitor);
    // Reached after the optimiser has returned, so an exception from it leaves the patterns
    // unextended.
    task.patterns.insert(task.patterns.end(), batches.begin(), batches.end());
    return true;
}

bool optimizeOrderTask(OrderTask& task, const SheetBatches& freeStock, tools::ProcessMonitor& monitor) {
    return optimizeOrderTask(task, freeStock, monitor,
                             [](const std::shared_ptr<cutting::Task>& parts, const SheetBatches& sheets,
                                tools::ProcessMonitor& progress) {
                                 return cutting::optimizeCutting(parts, sheets, progress);
                             });
}

}  // namespace qz::pvn
