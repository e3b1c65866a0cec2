/*
 * Works out a cutting task's figures from its two lists: the parts asked for and the pattern
 * batches, where one pattern stands for as many sheets as its batch's quantity. Nothing is cached,
 * so each call reflects the lists as they are, and every batch must hold a pattern because it is
 * dereferenced unchecked. Part and sheet schemes are matched by object, so equal schemes in
 * different objects count apart. Sheet counts are gathered per task and then merged over the
 * order's tasks.
 */
#include "pvn/order_task.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace qz::pvn {
namespace {

using cutting::PartBatchScheme;

// A wide total as an int count. A loaded order is checked to keep its
// totals in range; this only keeps the arithmetic defined whatever comes.
std::int32_t clampedCount(std::int64_t total) {
    // The explicit 64-bit type lets the int limits be compared with the wide total; 3000000000
    // becomes 2147483647.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        total, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Sums quantities per sheet scheme object, in the order the schemes are first met.
class SheetCounter {
public:
    void add(const std::shared_ptr<cutting::SheetScheme>& scheme, std::int32_t quantity) {
        // The size is read before the push, so it is the index the new scheme will get; a known
        // scheme keeps its entry. Adding A 2, B 1, A 3 gives totals 5 and 1.
        const auto [entry, added] = index_.emplace(scheme.get(), schemes_.size());
        if (added) {
            schemes_.push_back(scheme);
            totals_.push_back(quantity);
        } else {
            totals_[entry->second] += quantity;
        }
    }
    SheetBatches take() const {
        SheetBatches batches;
        for (std::size_t i = 0; i < schemes_.size(); ++i)
            batches.push_back(std::make_shared<cutting::SheetBatchScheme>(schemes_[i], clampedCount(totals_[i])));
        return batches;
    }

private:
    // The raw keys stay valid because schemes_ shares ownership of the same objects.
    std::unordered_map<const cutting::SheetScheme*, std::size_t> index_;
    std::vector<std::shared_ptr<cutting::SheetScheme>> schemes_;
    std::vector<std::int64_t> totals_;
};

// a / b, or 0 where b is 0 (no batch, or sheets of no area).
double ratio(double a, double b) { return b != 0 ? a / b : 0; }

}  // namespace

// Asked minus placed per scheme, negative where the patterns place too many: batches of 6 and 4
// against a pattern holding 3, cut 4 times, give -2.
std::vector<PartBatchScheme> OrderTask::partsBalance(bool includeZero) const {
    std::unordered_map<const cutting::PartScheme*, std::int64_t> counts;
    for (const auto& part : parts) counts[part->partScheme.get()] += part->quantity;
    std::vector<std::pair<std::shared_ptr<cutting::PartScheme>, std::int32_t>> placed;
    for (const auto& batch : patterns) {
        for (const auto& entry : batch.pattern->partBatches()) {
            // Widened before multiplying, so the product cannot overflow an int. A scheme nobody
            // asked for starts at 0 and goes below it.
            counts[entry->partScheme.get()] -= static_cast<std::int64_t>(entry->quantity) * batch.quantity;
            // Remembers the order of the patterns, which the unordered counts would lose; the 0 is
            // never read.
            placed.emplace_back(entry->partScheme, 0);
        }
    }

    std::vector<PartBatchScheme> balance;
    std::unordered_set<const cutting::PartScheme*> listed;
    for (const auto& part : parts) {
        const auto* scheme = part->partScheme.get();
        // A scheme asked for in several batches is listed once, with its whole count.
        if (!listed.insert(scheme).second) continue;
        const std::int64_t count = counts[scheme];
        if (count != 0 || includeZero) balance.emplace_back(part->partScheme, clampedCount(count));
    }
    // Schemes the patterns place although the task does not ask for them.
    for (const auto& [scheme, unused] : placed)
        if (listed.insert(scheme.get()).second) balance.emplace_back(scheme, clampedCount(counts[scheme.get()]));
    return balance;
}

std::shared_ptr<cutting::Task> OrderTask::makeCuttingTask() const {
    auto task = std::make_shared<cutting::Task>();
    // Only what is still to be placed goes on: 10 asked and 8 placed leave 2, while overplaced
    // schemes are dropped.
    for (const auto& entry : partsBalance(true))
        if (entry.quantity > 0)
            task->parts.push_back(std::make_shared<PartBatchScheme>(entry.partScheme, entry.quantity));
    return task;
}

SheetBatches OrderTask::usedSheets() const {
    SheetCounter counter;
    for (const auto& batch : patterns) counter.add(batch.pattern->sheetScheme, batch.quantity);
    return counter.take();
}

// Counts batches, not sheets: two patterns cut 5 and 3 times give 2 here and 8 in
// totalSheetQuantity.
std::int32_t OrderTask::totalPatternsQuantity() const {
    return static_cast<std::int32_t>(patterns.size());
}

std::int32_t OrderTask::totalSheetQuantity() const {
    std::int64_t total = 0;
    for (const auto& batch : patterns) total += batch.quantity;
    return clampedCount(total);
}

double OrderTask::totalPatternsArea() const {
    double total = 0;
    for (const auto& batch : patterns) total += batch.pattern->area() * batch.quantity;
    return total;
}

double OrderTask::totalTrimCutArea() const {
    double total = 0;
    for (const auto& batch : patterns) {
        const auto& pattern = *batch.pattern;
        // Per sheet, what trimming takes off plus what the cuts consume.
        total += batch.quantity *
                 ((pattern.area() - pattern.trimmedSheet()->area()) + pattern.cutArea());
    }
    return total;
}

double OrderTask::totalPartsArea() const { return partsArea(); }

double OrderTask::totalPatternPartsArea() const {
    double total = 0;
    for (const auto& batch : patterns) total += batch.pattern->rootNode->partsArea() * batch.quantity;
    return total;
}

double OrderTask::totalOffcutsArea() const {
    double total = 0;
    for (const auto& batch : patterns) total += batch.pattern->rootNode->leavesArea() * batch.quantity;
    return total;
}

double OrderTask::totalQuality() const {
    if (patterns.empty()) return 0;
    return ratio(totalPatternPartsArea(), totalPatternsArea());
}

// Whatever is not a leaf counts as used, so a sheet of 10 with parts of 7 and leaves of 2 gives
// 0.8, against 0.7 from totalQuality.
double OrderTask::totalFreeQuality() const {
    const double area = totalPatternsArea();
    if (patterns.empty() || area == 0) return 0;
    return 1 - totalOffcutsArea() / area;
}

// Leaves out the last batch with all its sheets, so at least two are needed. Single sheets of area
// 10 with parts of 8 and then 3 give 0.8, not 0.55.
double OrderTask::totalTrueQuality() const {
    if (patterns.size() < 2) return 0;
    const auto& last = patterns.back();
    return ratio(totalPatternPartsArea() - last.quantity * last.pattern->rootNode->partsArea(),
                 totalPatternsArea() - last.quantity * last.pattern->area());
}

double OrderTask::totalTrueFreeQuality() const {
    if (patterns.size() < 2) return 0;
    const auto& last = patterns.back();
    const double area = totalPatternsArea() - last.quantity * last.pattern->area();
    // Tested here because ratio's 0 would turn into 1 after the subtraction.
    if (area == 0) return 0;  // no sheet to speak of, as for the other figures
    return 1 - (totalOffcutsArea() - last.quantity * last.pattern->rootNode->leavesArea()) / area;
}

double OrderTask::totalCutLength() const {
    double total = 0;
    for (const auto& batch : patterns) total += batch.pattern->cutLength() * batch.quantity;
    return total;
}

SheetBatches Order::usedSheets() const {
    SheetCounter counter;
    // A sheet scheme used by several tasks ends up in one batch with the summed quantity.
    for (const auto& [material, task] : tasks)
        for (const auto& used : task->usedSheets()) counter.add(used->sheetScheme, used->quantity);
    return counter.take();
}

}  // namespace qz::pvn
