/*
 * Checks the whole optimiser and its helpers: the step budget, the sheets still free, the demand
 * still open and the refilling of finished patterns, then complete runs through optimizeCutting. A
 * run takes a task, a stock of sheet batches and a monitor, and returns pattern batches whose
 * quantity is the number of sheets cut alike. Results are judged by soundness, not by an exact
 * layout. Two tests start a second thread that shares the monitor with the run and takes its mutex
 * before looking at it.
 */
#include "cutting/optimizer.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "cutting/pattern_validity.h"
#include "optimizer_fixtures.h"

namespace qz::cutting::testing {
namespace {

using tools::ProcessMonitor;

std::shared_ptr<SheetBatchScheme> sheets(const std::shared_ptr<SheetScheme>& format, int quantity) {
    return std::make_shared<SheetBatchScheme>(format, quantity);
}

// Every pattern sound, no part beyond the demand, no format beyond its stock.
void expectSoundResult(const std::vector<PatternBatch>& result, const Task& demand,
                       const std::vector<std::shared_ptr<SheetBatchScheme>>& stock) {
    auto open = copyTask(demand);
    std::map<const SheetScheme*, int> used;
    for (const auto& batch : result) {
        EXPECT_GE(batch.quantity, 1);
        EXPECT_TRUE(patternTreeFaults(*batch.pattern).empty());
        used[batch.pattern->sheetScheme.get()] += batch.quantity;
        // A pattern's parts are cut once per sheet, so they count times the batch quantity.
        // Matching goes by the address of the part scheme, which copyTask keeps while it makes new
        // batches.
        for (const auto& part : batch.pattern->partBatches())
            for (auto& demanded : open->parts)
                if (demanded->partScheme == part->partScheme) demanded->quantity -= part->quantity * batch.quantity;
    }
    for (const auto& demanded : open->parts) EXPECT_GE(demanded->quantity, 0);
    for (const auto& [format, count] : used) {
        // The stock may list a format several times, and entries may be negative, so the limit is
        // the signed sum: 5 and −2 allow 3 sheets.
        int available = 0;
        for (const auto& batch : stock)
            if (batch->sheetScheme.get() == format) available += batch->quantity;
        EXPECT_LE(count, available);
    }
}

TEST(OptimizerTest, StepBudget) {
    OptimizerState state;
    // The qualified name is needed because the variable hides the function from its own
    // declaration onwards, including in its initialiser.
    auto format = testing::format(machine(0), 2.8, 2.07);
    // 10 m² of parts: 1000 parts of 0.1 × 0.1.
    auto tenSquareMetres = makeTask({{0.1, 0.1, false, 1000}});
    auto thousand = makeTask({{1.0, 1.0, false, 1000}});
    struct Case {
        const char* name;
        std::shared_ptr<Task> task;
        int sheets;
        bool fast;
        int budget;
    };
    const Case cases[] = {
        {"three sheets' worth", tenSquareMetres, 5, false, 5},
        {"one free sheet", tenSquareMetres, 1, false, 5},
        {"fast", tenSquareMetres, 5, true, 1},
        {"capped", thousand, 100, false, 250},
        {"no parts", makeTask({}), 5, false, 1},
    };
    for (const auto& c : cases) {
        // Set for each row, since the flag would otherwise stay on after the fast one. The state
        // object restores it at the end.
        setFastAlgorithm(c.fast);
        EXPECT_EQ(stepBudget(*c.task, *sheets(format, c.sheets)), c.budget) << c.name;
    }
}

TEST(OptimizerTest, AvailableSheetsFollowTheFirstAppearanceOfEachFormat) {
    auto tool = machine(0);
    auto f = format(tool, 2.0, 1.0);
    auto g = format(tool, 1.0, 1.0);
    auto onF = std::make_shared<Pattern>(f);
    const std::vector<std::shared_ptr<SheetBatchScheme>> stock = {sheets(g, 1), sheets(f, 2), sheets(f, 3)};

    auto free = availableSheetBatches({PatternBatch(onF, 3)}, stock);
    ASSERT_EQ(free.size(), 2u);
    EXPECT_EQ(free[0]->sheetScheme, g);
    EXPECT_EQ(free[1]->sheetScheme, f);
    // The two entries of f hold 2 + 3 = 5 sheets; 3 are used, and the remaining 2 come back as one
    // entry at the place where f first appeared.
    EXPECT_EQ(free[1]->quantity, 2);
    EXPECT_NE(free[1], stock[1]);  // new batches; the stock is not changed
    EXPECT_EQ(stock[1]->quantity, 2);

    free = availableSheetBatches({PatternBatch(onF, 5)}, stock);
    ASSERT_EQ(free.size(), 1u);
    EXPECT_EQ(free[0]->sheetScheme, g);
}

TEST(OptimizerTest, PlacedPartsLeaveTheDemand) {
    auto tool = machine(0);
    auto f = format(tool, 2.0, 1.0);
    auto task = makeTask({{0.5, 0.5, false, 6}, {0.2, 0.2, false, 1}});
    auto pattern = std::make_shared<Pattern>(f);
    pattern->rootNode->applyOperation(tool->hsOperation, task->parts[0]->partScheme->part(), 2);
    // Two parts per sheet on 3 sheets make 6, the whole demand of the first batch. A batch that
    // reaches zero is removed, so the 0.2 part moves up to index 0.
    subtractPlacedParts(*task, {PatternBatch(pattern, 3)});
    ASSERT_EQ(task->parts.size(), 1u);
    EXPECT_DOUBLE_EQ(task->parts[0]->partScheme->getWidth(), 0.2);
}

TEST(OptimizerTest, RefillGivesEverySheetOfABatchTheSameExtraParts) {
    OptimizerState state;
    ProcessMonitor monitor;
    auto tool = machine(0);
    auto f = format(tool, 2.0, 1.0);
    struct Case {
        int demand;
        int perSheet;
    };
    // One part placed per sheet on 3 sheets: 7 open give 2 more per sheet, 2 open none.
    const Case cases[] = {{3 + 7, 3}, {3 + 2, 1}};
    for (const auto& c : cases) {
        auto task = makeTask({{0.2, 0.2, false, c.demand}});
        auto pattern = std::make_shared<Pattern>(f);
        pattern->rootNode->applyOperation(tool->hsOperation, task->parts[0]->partScheme->part(), 1);
        std::vector<PatternBatch> batches = {PatternBatch(pattern, 3)};
        // The task still holds the full demand, so the refill has to take off the placed parts
        // itself: of 10 parts 3 are placed and 7 / 3 allows 2 more per sheet. Dividing the 10
        // would allow 3 and overshoot.
        refillPatternBatches(batches, *task, monitor);
        EXPECT_EQ(batches[0].pattern->partBatches()[0]->quantity, c.perSheet) << c.demand;
        EXPECT_TRUE(patternTreeFaults(*batches[0].pattern).empty());
        // The next pass sees the demand less the refilled parts on every sheet.
        subtractPlacedParts(*task, batches);
        const int left = c.demand - 3 * c.perSheet;
        if (left == 0) {
            EXPECT_TRUE(task->parts.empty()) << c.demand;
        } else {
            ASSERT_EQ(task->parts.size(), 1u) << c.demand;
            EXPECT_EQ(task->parts[0]->quantity, left) << c.demand;
        }
    }
}

TEST(OptimizerTest, DemandIsCheckedWhenCopied) {
    auto task = makeTask({{0.5, 0.5, false, 2}, {0.3, 0.3, false, 0}, {0.4, -0.1, false, 3},
                          {std::nan(""), 0.1, false, 1}});
    task->parts.push_back(std::make_shared<PartBatchScheme>(task->parts[0]->partScheme, 3));
    // A zero quantity, a negative height and a NaN width each drop their batch. The two batches on
    // the same part scheme are merged into one of 2 + 3 = 5, in a new object.
    const auto copy = copyDemand(*task);
    ASSERT_EQ(copy->parts.size(), 1u);
    EXPECT_EQ(copy->parts[0]->quantity, 5);
    EXPECT_NE(copy->parts[0], task->parts[0]);
}

TEST(OptimizerTest, CutsEverythingThatFitsAndLeavesTheCallersDataAlone) {
    OptimizerState state(1);
    ProcessMonitor monitor;
    auto f = format(machine(0.004), 2.8, 2.07, 0.01);
    // About 7.1 m² of parts against ten sheets of 5.8 m² each, so the stock does not limit the run
    // and nothing may stay open.
    auto task = makeTask({{0.72, 0.56, false, 8}, {0.564, 0.56, true, 6}, {0.564, 0.1, true, 10},
                          {0.4, 0.3, true, 12}});
    const std::vector<std::shared_ptr<SheetBatchScheme>> stock = {sheets(f, 10)};
    OptimizationStatistics statistics;
    const auto result = optimizeCutting(task, stock, monitor, &statistics);
    expectSoundResult(result, *task, stock);
    auto open = copyTask(*task);
    subtractPlacedParts(*open, result);
    // Together with the check above that no demand is exceeded, an empty remainder means that the
    // exact quantities were cut.
    EXPECT_TRUE(open->parts.empty());
    EXPECT_GE(statistics.passes, 1);
    EXPECT_EQ(task->parts[0]->quantity, 8);
    EXPECT_EQ(stock[0]->quantity, 10);
    EXPECT_FALSE(monitor.isRunning());
}

TEST(OptimizerTest, PartsLargerThanEverySheetGiveNothing) {
    OptimizerState state;
    ProcessMonitor monitor;
    auto f = format(machine(0), 1.0, 1.0);
    // Both sides exceed the sheet's 1.0, so turning the part does not help either. The run has to
    // end by itself with sheets and demand left over.
    auto task = makeTask({{1.5, 1.2, true, 2}});
    EXPECT_TRUE(optimizeCutting(task, {sheets(f, 3)}, monitor).empty());
    EXPECT_EQ(task->parts[0]->quantity, 2);
    EXPECT_TRUE(optimizeCutting(makeTask({}), {sheets(f, 3)}, monitor).empty());
}

TEST(OptimizerTest, FormatWithoutMachineIsPassedOver) {
    OptimizerState state;
    ProcessMonitor monitor;
    // Without a cut policy the format has no machine. It stands first in the stock below, so the
    // optimiser must go on to the next format instead of giving up.
    auto bare = makeSheetScheme(nullptr, L"Без станка", 2.0, 1.0);
    auto f = format(machine(0), 2.0, 1.0);
    auto task = makeTask({{0.5, 0.5, false, 4}});
    EXPECT_TRUE(optimizeCutting(task, {sheets(bare, 3)}, monitor).empty());
    const auto result = optimizeCutting(task, {sheets(bare, 3), sheets(f, 1)}, monitor);
    ASSERT_FALSE(result.empty());
    EXPECT_EQ(result[0].pattern->sheetScheme, f);
}

TEST(OptimizerTest, EntriesOfNoOrNegativeQuantityCountAgainstTheirFormat) {
    struct Case {
        const char* name;
        std::vector<int> entries;  // quantities of the one format, in order
        int free;
    };
    // Quantities of one format are added with their sign before any sheet is cut, whatever their
    // order: −4 and 6 leave 2.
    const Case cases[] = {
        {"five less two", {5, -2}, 3},
        {"negative first", {-4, 6}, 2},
        {"nothing left", {2, -2, 0}, 0},
        {"a zero entry changes nothing", {0, 2}, 2},
    };
    for (const auto& c : cases) {
        OptimizerState state;
        ProcessMonitor monitor;
        auto f = format(machine(0), 1.0, 1.0);
        std::vector<std::shared_ptr<SheetBatchScheme>> stock;
        for (int quantity : c.entries) stock.push_back(sheets(f, quantity));
        // Far more parts than the stock holds: every free sheet is used.
        auto task = makeTask({{0.5, 0.5, false, 40}});
        // A 1 × 1 sheet holds four of the parts at kerf 0, so 40 parts would need ten sheets, more
        // than any row offers.
        const auto result = optimizeCutting(task, stock, monitor);
        int used = 0;
        for (const auto& batch : result) used += batch.quantity;
        EXPECT_EQ(used, c.free) << c.name;
        expectSoundResult(result, *task, stock);
    }
}

TEST(OptimizerTest, StopBeforeTheFirstPassGivesNothing) {
    OptimizerState state;
    ProcessMonitor monitor;
    // A request made before the call still counts: the run does not reset it at the start. Nothing
    // is returned and the demand stays whole.
    monitor.stopRequested = true;
    auto f = format(machine(0.004), 2.0, 1.0);
    auto task = makeTask({{0.5, 0.3, true, 7}, {0.3, 0.25, true, 9}});
    EXPECT_TRUE(optimizeCutting(task, {sheets(f, 5)}, monitor).empty());
    EXPECT_EQ(task->parts[0]->quantity, 7);
    EXPECT_FALSE(monitor.isRunning());
}

TEST(OptimizerTest, FastModeWithManyPassesRunsToTheEnd) {
    // Each pass can use one small sheet of many formats; the pass weight
    // reaches 1 and later passes still report progress.
    OptimizerState state(0);
    setFastAlgorithm(true);
    ProcessMonitor monitor;
    auto tool = machine(0);
    std::vector<std::shared_ptr<SheetBatchScheme>> stock;
    // Each call makes a format of its own, so these are 40 formats with one sheet each and not one
    // format with 40.
    for (int i = 0; i < 40; ++i) stock.push_back(sheets(format(tool, 0.5, 0.5), 1));
    auto task = makeTask({{0.5, 0.5, false, 30}, {0.9, 0.9, false, 1}});
    double lastFraction = 0;
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        while (!done) {
            // The lock covers both the question and the reading, so the run cannot leave the
            // monitor between them. lastFraction needs no lock of its own, as it is used by this
            // thread alone once the thread has started.
            std::lock_guard<std::recursive_mutex> lock(monitor.mutex());
            if (monitor.isRunning()) {
                const double fraction = monitor.getCurrentFraction();
                EXPECT_GE(fraction, lastFraction - 1e-12);
                lastFraction = fraction;
            }
        }
    });
    const auto result = optimizeCutting(task, stock, monitor);
    // Has to be set before join(), or the watcher would loop forever.
    done = true;
    watcher.join();
    expectSoundResult(result, *task, stock);
    int placed = 0;
    // This adds up sheets, which here equals parts: a 0.5 × 0.5 sheet holds exactly one part of
    // that size.
    for (const auto& batch : result) placed += batch.quantity;
    EXPECT_EQ(placed, 30);  // the 0.9 part fits no sheet and stays open
}

TEST(OptimizerTest, StopFromAnotherThreadReturnsASoundPartialResult) {
    // A run of several seconds at full power, stopped early.
    OptimizerState state(10);
    ProcessMonitor monitor;
    auto f = format(machine(0.004), 2.8, 2.07, 0.01);
    std::vector<PartSpec> specs;
    // Sixty different sizes, from 0.1 × 0.1 up to 0.749 × 0.513, with 3 to 7 of each: 300 parts in
    // all, every second size rotable.
    for (int i = 0; i < 60; ++i) specs.push_back({0.1 + 0.011 * i, 0.1 + 0.007 * i, i % 2 == 0, 3 + i % 5});
    auto task = makeTask(specs);
    const std::vector<std::shared_ptr<SheetBatchScheme>> stock = {sheets(f, 50)};
    // The stop is sent under the monitor's lock while the run's process is
    // connected: the run cannot end before it (its last step leaves the
    // monitor under that lock), so it is still running when asked, however
    // fast the machine.
    bool askedWhileRunning = false;
    // Lets the stopper leave its loop if the run ends before it was ever seen running; join()
    // would otherwise wait forever.
    std::atomic<bool> finished{false};
    std::thread stopper([&] {
        while (!finished) {
            {
                // The inner block frees the lock before the yield, so the run can get at the
                // monitor between two looks.
                std::lock_guard<std::recursive_mutex> lock(monitor.mutex());
                if (monitor.isRunning()) {
                    askedWhileRunning = true;
                    monitor.stopRequested = true;
                    return;
                }
            }
            std::this_thread::yield();
        }
    });
    const auto result = optimizeCutting(task, stock, monitor);
    finished = true;
    stopper.join();
    // A plain bool is enough, because join() has ended the thread that writes it before it is read
    // here.
    EXPECT_TRUE(askedWhileRunning);
    expectSoundResult(result, *task, stock);
    EXPECT_FALSE(monitor.isRunning());
}

TEST(OptimizerTest, SameSeedSameResult) {
    auto run = [] {
        // Each run builds its own state, monitor, format and task, so both generators start again
        // from 42. The results are compared as text because the objects of the two runs have
        // different addresses.
        OptimizerState state(0, 42);
        ProcessMonitor monitor;
        auto f = format(machine(0.004), 2.0, 1.0);
        auto task = makeTask({{0.5, 0.3, true, 7}, {0.3, 0.25, true, 9}, {0.9, 0.4, false, 3}});
        std::string text;
        for (const auto& batch : optimizeCutting(task, {sheets(f, 20)}, monitor))
            text += std::to_string(batch.quantity) + describeTree(*batch.pattern->rootNode) + ";";
        return text;
    };
    EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace qz::cutting::testing
