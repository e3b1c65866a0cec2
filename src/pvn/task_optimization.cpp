#include "pvn/task_optimization.h"

#include <unordered_map>

#include "cutting/optimizer.h"

namespace qz::pvn {

SheetBatches stockLeft(const SheetBatches& freeStock, const SheetBatches& usedSheets) {
    std::unordered_map<const cutting::SheetScheme*, std::int32_t> used;
    for (const auto& batch : usedSheets) used[batch->sheetScheme.get()] += batch->quantity;

    // One entry per format, in the order of the stock, with what is left of it.
    SheetBatches left;
    std::unordered_map<const cutting::SheetScheme*, std::size_t> index;
    for (const auto& stock : freeStock) {
        const auto [entry, added] = index.emplace(stock->sheetScheme.get(), left.size());
        if (added)
            left.push_back(std::make_shared<cutting::SheetBatchScheme>(
                stock->sheetScheme, stock->quantity - used[stock->sheetScheme.get()]));
        else
            left[entry->second]->quantity += stock->quantity;
    }
    SheetBatches available;
    for (auto& batch : left)
        if (batch->quantity > 0) available.push_back(std::move(batch));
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
