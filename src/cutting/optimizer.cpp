/*
 * Works the demand down pass by pass until it is empty, no candidate patterns come out or a stop
 * is requested. optimizeCutting uses its own copy of the demand and a filtered stock list. In a
 * pass, BasisBuilder makes candidates for each free format, choosePatternCombination picks batches
 * from them, and refillPatternBatches offers those the parts still open. The batches are then
 * subtracted from the demand and added to the result, from which the next pass works out the free
 * sheets. Part schemes and formats are matched by object, not by value.
 */
#include "cutting/optimizer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "cutting/basis_builder.h"
#include "cutting/combination_search.h"
#include "cutting/depth_first_builder.h"
#include "cutting/not_applicable.h"
#include "cutting/optimizer_settings.h"
#include "cutting/tolerance.h"
#include "cutting/tolerant_sort.h"
#include "tools/errors.h"
#include "tools/logger.h"

namespace qz::cutting {
namespace {

// Share of the run's remaining progress that a normal pass takes: 0.7 at first, then 0.7 of the
// remaining 0.3, which is 0.21.
constexpr double passWeight = 0.7;
constexpr std::int32_t mostStepsPerFormat = 250;
constexpr std::int32_t mostStepsPerSheet = 20;
// A pass always gets a share above 0: processes nest only in steps that
// count, and the fraction of the run never goes back.
constexpr double leastPassShare = 1e-9;

bool usableSide(double side) { return std::isfinite(side) && side > 0; }

// Formats that patterns can be made on: a machine with a trim scheme.
bool canCut(const SheetScheme& format) {
    return format.cutPolicy && format.cutPolicy->tool && format.cutPolicy->tool->trimOperation;
}

// A length the machine's settings may hold: a number, not below 0.
bool usableSetting(double value) { return std::isfinite(value) && value >= 0; }

// Whether the optimiser can make patterns on the format (with a positive
// quantity on hand). A format without machine or of sizes that are no
// numbers is passed over, and said so in the log, as parts of unusable
// sizes are; settings of the machine or sizes that no pattern can be made
// with are an error that names them.
bool usableFormat(const SheetScheme& format) {
    const auto skip = [&](const wchar_t* why) {
        tools::Logger::instance().log(
            tools::formatMessage(L"Формат листа [%1%] пропущен: %2%", format.label, std::wstring(why)));
        return false;
    };
    if (!canCut(format)) return skip(L"не задан станок или схема обрезки кромок");
    const double width = format.getWidth(), height = format.getHeight();
    if (!std::isfinite(width) || !std::isfinite(height))
        return skip(L"размеры листа не являются конечными числами");
    if (width < 0 || height < 0)
        QZ_THROW(std::invalid_argument, L"Недопустимые размеры формата листа [%1%]", format.label);
    const Tool& tool = *format.cutPolicy->tool;
    const TrimOperationScheme& trim = *tool.trimOperation;
    const double lengths[] = {tool.sawThickness,  tool.minCutWidth,    trim.leftEdgeWidth,
                              trim.topEdgeWidth, trim.rightEdgeWidth, trim.bottomEdgeWidth};
    // maxCutLength is tested apart from the other lengths: infinity is accepted there, but NaN is
    // not.
    if (!tool.hasOwnSchemes() || std::isnan(tool.maxCutLength) ||
        !std::all_of(std::begin(lengths), std::end(lengths), usableSetting))
        QZ_THROW(std::invalid_argument, L"Недопустимые параметры станка [%1%]", tool.name);
    // Trims may use up the whole side: edges of 0.5 and 0.5 pass on a width of 1, but on 0.75 they
    // are 0.25 too wide and throw.
    if (isPositiveLength(trim.leftEdgeWidth + trim.rightEdgeWidth - width) ||
        isPositiveLength(trim.topEdgeWidth + trim.bottomEdgeWidth - height))
        QZ_THROW(not_applicable, L"Обрезка кромок станка [%1%] не помещается на листе формата [%2%]",
                 tool.name, format.label);
    return true;
}

double placedArea(const PatternBatch& batch) {
    return batch.pattern->rootNode->partsArea() * batch.quantity;
}

// The batches are new and the part schemes shared, so quantities can be lowered in the copy while
// matching by scheme object still works.
std::shared_ptr<Task> copyOf(const Task& task) {
    auto copy = std::make_shared<Task>();
    for (const auto& batch : task.parts)
        copy->parts.push_back(std::make_shared<PartBatchScheme>(batch->partScheme, batch->quantity));
    return copy;
}

}  // namespace

std::shared_ptr<Task> copyDemand(const Task& task) {
    auto copy = std::make_shared<Task>();
    for (const auto& batch : task.parts) {
        if (!batch || !batch->partScheme || batch->quantity <= 0) continue;
        const auto& scheme = *batch->partScheme;
        if (!usableSide(scheme.getWidth()) || !usableSide(scheme.getHeight())) continue;
        const auto same = std::find_if(copy->parts.begin(), copy->parts.end(), [&](const auto& held) {
            return held->partScheme == batch->partScheme;
        });
        if (same != copy->parts.end()) {
            // Added in 64 bits and capped: 2147483647 + 10 stays at 2147483647 instead of
            // overflowing.
            const std::int64_t sum = static_cast<std::int64_t>((*same)->quantity) + batch->quantity;
            (*same)->quantity = static_cast<std::int32_t>(
                std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
        } else {
            copy->parts.push_back(std::make_shared<PartBatchScheme>(batch->partScheme, batch->quantity));
        }
    }
    return copy;
}

std::int32_t stepBudget(const Task& task, const SheetBatchScheme& sheetBatch) {
    if (optimizerSettings().fastAlgorithm) return 1;
    const double sheetArea = sheetBatch.sheetScheme->getWidth() * sheetBatch.sheetScheme->getHeight();
    // Three steps per sheet's worth of parts, at most 20 per sheet on hand and 250 per format.
    // With 60 m² of parts and 6 m² sheets that is 30; one sheet on hand lowers it to 20, five
    // leave it at 30. A sheet with no area gives 0, which is raised to 1 below.
    const double sheetsWorth = sheetArea > 0 ? 3 * task.partsArea() / sheetArea : 0;
    const double bySheets = std::min<double>(std::min<double>(mostStepsPerFormat,
                                                              20.0 * sheetBatch.quantity), sheetsWorth);
    return std::max<std::int32_t>(1, static_cast<std::int32_t>(bySheets));
}

std::vector<std::shared_ptr<SheetBatchScheme>> availableSheetBatches(
    const std::vector<PatternBatch>& chosen,
    const std::vector<std::shared_ptr<SheetBatchScheme>>& sheetBatches) {
    // Formats in the order they first appear, never in the order of their addresses.
    std::vector<std::pair<std::shared_ptr<SheetScheme>, std::int64_t>> counts;
    const auto countOf = [&](const std::shared_ptr<SheetScheme>& format) -> std::int64_t& {
        const auto entry = std::find_if(counts.begin(), counts.end(),
                                        [&](const auto& c) { return c.first == format; });
        if (entry != counts.end()) return entry->second;
        counts.emplace_back(format, 0);
        return counts.back().second;
    };
    // Signed 64-bit sums, so entries offset each other: 10 and -2 on hand with 3 chosen leave 5.
    for (const auto& batch : sheetBatches) countOf(batch->sheetScheme) += batch->quantity;
    for (const auto& batch : chosen) countOf(batch.pattern->sheetScheme) -= batch.quantity;

    std::vector<std::shared_ptr<SheetBatchScheme>> available;
    for (const auto& [format, count] : counts)
        if (count > 0)
            available.push_back(std::make_shared<SheetBatchScheme>(
                format, static_cast<std::int32_t>(std::min<std::int64_t>(count, std::numeric_limits<std::int32_t>::max()))));
    return available;
}

// Lowers every entry with a matching scheme by the full amount, so the task must hold one entry
// per scheme, as copyDemand makes it. An entry of 10 less 3 parts on each of 3 sheets keeps 1; an
// entry of 9 reaches 0 and is erased.
void subtractPlacedParts(Task& task, const std::vector<PatternBatch>& batches) {
    for (const auto& batch : batches)
        for (const auto& placed : batch.pattern->partBatches())
            for (const auto& demanded : task.parts)
                if (demanded->partScheme == placed->partScheme)
                    demanded->quantity -= placed->quantity * batch.quantity;
    task.parts.erase(std::remove_if(task.parts.begin(), task.parts.end(),
                                    [](const auto& batch) { return batch->quantity == 0; }),
                     task.parts.end());
}

void refillPatternBatches(std::vector<PatternBatch>& batches, const Task& task,
                          tools::ProcessMonitor& monitor) {
    tools::UniformProcess progress(monitor, 0, static_cast<std::int32_t>(batches.size()));
    // Batches with the largest placed area come first and so get the first choice of the open
    // parts.
    tolerantSort(batches.begin(), batches.end(),
                 [](const PatternBatch& a, const PatternBatch& b) { return placedArea(a) > placedArea(b); });
    std::int32_t done = 0;
    for (auto& batch : batches) {
        if (monitor.stopRequested.load()) break;
        progress.setCurrent(++done);
        // Worked out anew for each batch, because an earlier refill may have placed more parts;
        // task itself stays as it was.
        auto open = copyOf(task);
        subtractPlacedParts(*open, batches);
        // Tested before the division below, which may turn entries into 0 without removing them: 7
        // open parts over 3 sheets give 2 each, and the seventh stays open for later batches.
        if (open->parts.empty()) break;
        // Every sheet of the batch takes the same extra parts.
        for (auto& part : open->parts) part->quantity /= batch.quantity;
        batch.pattern = refillPattern(batch.pattern, open, monitor);
    }
}

std::vector<PatternBatch> optimizeCutting(const std::shared_ptr<Task>& task,
                                          const std::vector<std::shared_ptr<SheetBatchScheme>>& sheetBatches,
                                          tools::ProcessMonitor& monitor,
                                          OptimizationStatistics* statistics) {
    tools::StepProcess call(monitor);
    std::vector<PatternBatch> result;
    auto demand = copyDemand(*task);

    // Formats that cannot be cut are passed over, and said so once. Entries
    // of no or negative quantity stay: they count against the other entries
    // of their format, so the free count is never above the net stock.
    std::vector<std::shared_ptr<SheetBatchScheme>> stock;
    for (const auto& batch : sheetBatches) {
        if (!batch || !batch->sheetScheme) continue;
        // Only entries with a positive quantity can log or throw for their sizes or settings; the
        // others need just a machine and a trim.
        if (batch->quantity > 0 ? !usableFormat(*batch->sheetScheme) : !canCut(*batch->sheetScheme))
            continue;
        stock.push_back(batch);
    }
    if (stock.empty()) return result;

    while (!demand->parts.empty()) {
        const auto& first = *stock.front()->sheetScheme;
        const double firstArea = first.getWidth() * first.getHeight();
        const double partsArea = demand->partsArea();
        double weight = passWeight;
        // In fast mode the weight is one sheet's area over the area of the open parts, at most 1:
        // 6 m² against 60 m² gives 0.1, against 3 m² gives 1.
        if (optimizerSettings().fastAlgorithm)
            weight = partsArea > 0 && firstArea / partsArea < 1 ? firstArea / partsArea : 1;
        const double share = std::max((1 - call.getCompletedShare()) * weight, leastPassShare);

        // Once no sheet is free this is empty, no candidates are made and the run ends below, even
        // with parts still open.
        const auto available = availableSheetBatches(result, stock);
        std::vector<std::shared_ptr<Pattern>> candidates;
        call.beginStep(0.5 * share);
        {
            tools::StepProcess building(monitor);
            std::int64_t total = 0;
            // A format weighs its budget plus one, and the shares add up to 1: budgets of 20 and 9
            // give 21/31 and 10/31.
            for (const auto& sheets : available) total += stepBudget(*demand, *sheets) + 1;
            for (const auto& sheets : available) {
                const std::int32_t steps = stepBudget(*demand, *sheets);
                building.beginStep(static_cast<double>(steps + 1) / static_cast<double>(total));
                const auto made = BasisBuilder::buildPatterns(steps, sheets->sheetScheme, demand, monitor);
                candidates.insert(candidates.end(), made.begin(), made.end());
            }
        }
        // A stop while building drops the candidates, so this pass adds nothing.
        if (monitor.stopRequested.load() || candidates.empty()) break;

        call.beginStep(0.4 * share);
        auto chosen = choosePatternCombination(available, candidates, demand, monitor);
        call.beginStep(0.1 * share);
        refillPatternBatches(chosen, *demand, monitor);
        // Must follow the refill, which may swap in patterns with more parts and itself subtracts
        // the chosen batches from the demand; subtracting earlier would count them twice there.
        subtractPlacedParts(*demand, chosen);
        result.insert(result.end(), chosen.begin(), chosen.end());
        if (statistics) ++statistics->passes;
        // The batches are already in the result, so a stop during choosing or refilling keeps
        // them.
        if (monitor.stopRequested.load()) break;
    }
    return result;
}

}  // namespace qz::cutting
