#pragma once
// Candidate patterns of one sheet format for one pass: each step picks a
// basis, a little more than a sheet's worth of the demand that earlier
// patterns used least, and lets a pattern builder make one pattern of it.
#include <memory>
#include <vector>

#include "cutting/pattern.h"
#include "tools/process_monitor.h"

namespace qz::cutting {

class BasisBuilder {
public:
    // How much of one part batch of the demand the patterns of this call hold.
    struct PartStatistics {
        double usage = 0;  // sum over the patterns of count / demanded quantity
        std::shared_ptr<PartBatchScheme> batch;
    };

    // At most steps patterns, each holding at least one part, in the order made.
    static std::vector<std::shared_ptr<Pattern>> buildPatterns(
        std::int32_t steps, const std::shared_ptr<SheetScheme>& sheetScheme,
        const std::shared_ptr<Task>& task, tools::ProcessMonitor& monitor);

    BasisBuilder(std::int32_t steps, std::shared_ptr<SheetScheme> sheetScheme,
                 std::shared_ptr<Task> task, tools::ProcessMonitor& monitor);

    void initStatistics();
    PartStatistics& statisticsOf(const std::shared_ptr<PartScheme>& scheme);
    // The basis of step t = index / steps.
    std::shared_ptr<Task> makeBasis(double t);
    // Lowers one of the pattern's most used parts in the basis, so that the
    // basis cannot make the pattern again.
    void pruneBasis(Task& basis, const Pattern& pattern);
    void run();

    // Sheets more than three times as wide as high go to the genetic builder.
    static bool isLongSheet(const SheetScheme& format);
    // Less used first; equal within 1e-9, then the larger part first. Not a
    // strict weak order: sort with tolerantSort.
    static bool lessUsed(double usageA, double areaA, double usageB, double areaB);

    const std::vector<std::shared_ptr<Pattern>>& patterns() const { return patterns_; }
    const std::vector<PartStatistics>& statistics() const { return statistics_; }

private:
    std::int32_t steps_;
    std::shared_ptr<SheetScheme> sheetScheme_;
    std::shared_ptr<Task> task_;
    std::vector<std::shared_ptr<Pattern>> patterns_;
    std::vector<PartStatistics> statistics_;
    tools::ProcessMonitor& monitor_;
};

}  // namespace qz::cutting
