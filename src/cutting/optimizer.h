#pragma once
// The cutting optimiser: turns the parts of one material still to be cut
// into pattern batches on the sheets and offcuts on hand, pass by pass.
#include <memory>
#include <vector>

#include "cutting/pattern.h"
#include "tools/process_monitor.h"

namespace qz::cutting {

// What a run did, for the benchmark and the tests.
struct OptimizationStatistics {
    std::int32_t passes = 0;
};

// The pattern batches for the task's parts on the sheet batches, in the
// order chosen. Neither the task nor the sheet batches change. A stop
// request returns the batches of the passes already finished.
std::vector<PatternBatch> optimizeCutting(const std::shared_ptr<Task>& task,
                                          const std::vector<std::shared_ptr<SheetBatchScheme>>& sheetBatches,
                                          tools::ProcessMonitor& monitor,
                                          OptimizationStatistics* statistics = nullptr);

// Basis-builder steps that one sheet format gets in a pass.
std::int32_t stepBudget(const Task& task, const SheetBatchScheme& sheetBatch);
// The sheets still free once the chosen batches are cut, one batch per
// format, in the order the formats first appear in sheetBatches.
std::vector<std::shared_ptr<SheetBatchScheme>> availableSheetBatches(
    const std::vector<PatternBatch>& chosen,
    const std::vector<std::shared_ptr<SheetBatchScheme>>& sheetBatches);
// Lowers the task's quantities by what the batches place; drops batches that reach 0.
void subtractPlacedParts(Task& task, const std::vector<PatternBatch>& batches);
// Sorts the batches by placed area and lets each pattern take further open parts.
void refillPatternBatches(std::vector<PatternBatch>& batches, const Task& task,
                          tools::ProcessMonitor& monitor);
// The demand as the optimiser works on it: a copy with one batch per part
// scheme (duplicates merged); batches with no positive quantity or with
// sides that are not positive and finite are left out.
std::shared_ptr<Task> copyDemand(const Task& task);

}  // namespace qz::cutting
