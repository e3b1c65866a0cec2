/*
 * Makes a series of differing patterns for one sheet format. Each step sorts the demand by how
 * much earlier patterns used it, copies the least used parts into a basis and has the genetic or
 * the depth-first builder make a pattern of it. The pattern's counts then raise the usage figures,
 * which steers the next basis to other parts. initStatistics must come before run, because both
 * the basis and the usage lookup work on its entries.
 */
#include "cutting/basis_builder.h"

#include <algorithm>
#include <cmath>

#include "cutting/depth_first_builder.h"
#include "cutting/genetic_builder.h"
#include "cutting/random.h"
#include "cutting/tolerant_sort.h"
#include "tools/errors.h"

namespace qz::cutting {
namespace {

constexpr double usageTolerance = 0.000000001;
// Sheets this much wider than high go to the genetic builder.
constexpr double longSheetRatio = 3;

double areaOf(const PartScheme& scheme) { return scheme.getWidth() * scheme.getHeight(); }

}  // namespace

// The tolerance absorbs rounding in sums of fractions, so usages that are equal in effect are
// decided by area.
bool BasisBuilder::lessUsed(double usageA, double areaA, double usageB, double areaB) {
    if (usageA < usageB - usageTolerance) return true;
    if (usageA > usageB + usageTolerance) return false;
    return areaA > areaB;
}

bool BasisBuilder::isLongSheet(const SheetScheme& format) {
    return format.getWidth() / format.getHeight() > longSheetRatio;
}

std::vector<std::shared_ptr<Pattern>> BasisBuilder::buildPatterns(
    std::int32_t steps, const std::shared_ptr<SheetScheme>& sheetScheme,
    const std::shared_ptr<Task>& task, tools::ProcessMonitor& monitor) {
    BasisBuilder builder(steps, sheetScheme, task, monitor);
    builder.initStatistics();
    builder.run();
    return builder.patterns_;
}

BasisBuilder::BasisBuilder(std::int32_t steps, std::shared_ptr<SheetScheme> sheetScheme,
                           std::shared_ptr<Task> task, tools::ProcessMonitor& monitor)
    : steps_(steps), sheetScheme_(std::move(sheetScheme)), task_(std::move(task)), monitor_(monitor) {}

void BasisBuilder::initStatistics() {
    statistics_.clear();
    for (const auto& batch : task_->parts) statistics_.push_back({0, batch});
}

// Schemes are matched by pointer, not by size. The reference names a position in statistics_, and
// the next makeBasis re-sorts that vector.
BasisBuilder::PartStatistics& BasisBuilder::statisticsOf(const std::shared_ptr<PartScheme>& scheme) {
    const auto entry = std::find_if(statistics_.begin(), statistics_.end(),
                                    [&](const auto& s) { return s.batch->partScheme == scheme; });
    // A pattern made from a basis of the task always finds its parts; the
    // assertion names no condition of its own.
    if (entry == statistics_.end()) QZ_ASSERT(false);
    return *entry;
}

std::shared_ptr<Task> BasisBuilder::makeBasis(double t) {
    const auto n = static_cast<std::int32_t>(task_->parts.size());
    // The smallest number of batches shrinks as t grows. With 100 batches, t = 0 gives k = 100 and
    // a minimum of 20; t = 0.75 gives 0.55^3 × 100, so 16. With only 6 batches the minimum is 6,
    // the whole demand.
    const auto k = static_cast<std::int32_t>(std::pow(0.55, 4 * t) * n);
    const std::int32_t minimumSize = std::min(std::max(k, 10), std::min(n, 20));
    tolerantSort(statistics_.begin(), statistics_.end(), [](const auto& a, const auto& b) {
        return lessUsed(a.usage, areaOf(*a.batch->partScheme), b.usage, areaOf(*b.batch->partScheme));
    });
    auto basis = std::make_shared<Task>();
    const double enough = 1.5 * sheetScheme_->getWidth() * sheetScheme_->getHeight();
    for (const auto& entry : statistics_) {
        // A new batch with the same scheme: pruneBasis may lower its quantity without touching the
        // demand.
        basis->parts.push_back(std::make_shared<PartBatchScheme>(entry.batch->partScheme, entry.batch->quantity));
        if (static_cast<std::int32_t>(basis->parts.size()) >= minimumSize && basis->partsArea() > enough) break;
    }
    return basis;
}

void BasisBuilder::pruneBasis(Task& basis, const Pattern& pattern) {
    struct Placed {
        std::shared_ptr<PartBatchScheme> batch;
        double usage;
    };
    std::vector<Placed> placed;
    for (const auto& batch : pattern.partBatches()) placed.push_back({batch, statisticsOf(batch->partScheme).usage});
    if (placed.empty()) return;
    tolerantSort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return lessUsed(a.usage, areaOf(*a.batch->partScheme), b.usage, areaOf(*b.batch->partScheme));
    });
    // One of the three most used, weighted towards the most used.
    const double m = static_cast<double>(placed.size());
    // Sorted upwards, the most used parts stand last. With m = 5, x runs from 2 to 4.99; a draw of
    // 0.25 has the root 0.5 and gives 3.495, index 3. The 0.01 keeps the index below m even for a
    // draw of 1.
    const double a = std::max(m - 3, 0.0);
    const double b = m - 0.01;
    const double x = a + (b - a) * std::sqrt(uniformMinstd());
    const auto& picked = placed[static_cast<std::size_t>(x)].batch;

    const auto inBasis = std::find_if(basis.parts.begin(), basis.parts.end(), [&](const auto& batch) {
        return batch->partScheme == picked->partScheme;
    });
    // One fewer than the pattern holds is enough to rule it out: if it holds 4, the basis keeps 3;
    // if it holds 1, the part leaves the basis.
    if (inBasis == basis.parts.end()) return;
    (*inBasis)->quantity = picked->quantity - 1;
    if ((*inBasis)->quantity <= 0) basis.parts.erase(inBasis);
}

void BasisBuilder::run() {
    tools::UniformProcess progress(monitor_, 0, steps_);
    std::int32_t repeatAllowance = 3;
    const bool longSheet = isLongSheet(*sheetScheme_);
    for (std::int32_t i = 0; i < steps_; ++i) {
        progress.setCurrent(i);
        auto basis = makeBasis(static_cast<double>(i) / steps_);
        for (const auto& earlier : patterns_) {
            const PartBatches earlierParts = earlier->partBatches();
            if (Task::fitsWithin(earlierParts, basis->parts)) pruneBasis(*basis, *earlier);
            // A basis that lies wholly within an earlier pattern offers little new. The first two
            // still get a pattern built, the third ends the run.
            if (Task::fitsWithin(basis->parts, earlierParts)) {
                --repeatAllowance;
                break;
            }
        }
        if (monitor_.stopRequested.load() || repeatAllowance == 0 || basis->parts.empty()) break;

        auto pattern = longSheet ? buildPatternGenetic(sheetScheme_, basis, monitor_)
                                 : buildPatternDfs(sheetScheme_, basis, monitor_);
        if (pattern->rootNode->isLeaf()) break;
        patterns_.push_back(pattern);
        for (const auto& placed : pattern->partBatches()) {
            auto& entry = statisticsOf(placed->partScheme);
            // The cast avoids integer division: 4 placed of 10 demanded add 0.4.
            entry.usage += static_cast<double>(placed->quantity) / entry.batch->quantity;
        }
    }
}

}  // namespace qz::cutting
