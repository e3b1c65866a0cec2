/*
 * Runs jobs on an OptimisationThread while the test's thread plays the user interface: it starts
 * the worker, polls its monitor or asks it to stop, joins it and only then looks at the results.
 * While the worker runs, the two sides meet through atomic flags and through the monitor, whose
 * progress is read under its lock. Patterns and kept errors have no lock of their own here and are
 * read after the join. Loops that wait for a flag or a stop are bounded, so a missed signal ends
 * in a failed check.
 */
#include "app/core/optimisation/optimisation_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "app/core/optimisation/optimisation_fixtures.h"
#include "cutting/optimizer.h"
#include "odbc/handle.h"
#include "odbc/odbc_error.h"
#include "tools/errors.h"

namespace qz::Tavrin::testing {
namespace {

using pvn::testing::rowsPattern;
using namespace std::chrono_literals;

// Polls like the progress dialog: under the monitor's lock, reading what
// the dialog shows, until the worker has returned (bounded, so that a
// fault fails the test instead of hanging it).
bool waitUntilEnded(OptimisationThread& worker) {
    // At most 3000 rounds of 10 ms, about 30 seconds.
    for (int i = 0; i < 3000 && worker.isRunning(); ++i) {
        {
            // One hold of the lock covers the check and the readings that depend on it. The inner
            // block releases it before the sleep, so the worker is not shut out of the monitor
            // meanwhile.
            std::lock_guard<std::recursive_mutex> lock(worker.monitor().mutex());
            if (worker.monitor().isRunning()) {
                const double fraction = worker.monitor().getCurrentFraction();
                EXPECT_GE(fraction, 0.0);
                EXPECT_LE(fraction, 1.0);
                worker.monitor().getElapsedTime();
            }
        }
        std::this_thread::sleep_for(10ms);
    }
    // Asked afresh and not taken from the loop count, so a worker that ended during the last sleep
    // still counts.
    return !worker.isRunning();
}

bool waitFor(const std::atomic<bool>& flag) {
    for (int i = 0; i < 3000 && !flag.load(); ++i) std::this_thread::sleep_for(10ms);
    return flag.load();
}

using OptimisationThreadTest = OptimisationTest;

// The database error the worker's stock query met is taken whole by the
// user-interface thread once the worker is joined; the run gives its text.
TEST_F(OptimisationThreadTest, TheDatabaseErrorOfTheStockQueryIsTakenWholeAfterTheJoin) {
    giveStock(addTask(L"Дуб", {{a, 2}}), 5);
    // The run turns an exception into text and its type is lost; this shared slot keeps the
    // exception itself. The worker fills it, so it is read only after the join.
    auto kept = std::make_shared<std::exception_ptr>();
    const FreeStockProvider failing = [](const auto&) -> pvn::SheetBatches {
        throw odbc::odbc_error(odbc::Handle::null(), "Соединение потеряно");
    };
    OptimisationThread worker;
    worker.start([&](tools::ProcessMonitor& monitor) {
        return runOptimisation(order, monitor, {}, keepingDatabaseError(failing, kept));
    });
    EXPECT_EQ(worker.join(), L"Соединение потеряно");
    ASSERT_TRUE(*kept);
    EXPECT_THROW(std::rethrow_exception(*kept), odbc::odbc_error);
}

TEST_F(OptimisationThreadTest, CutsAllTasksOnTheWorkerThread) {
    const auto oak = addTask(L"Дуб", {{a, 12}, {b, 5}});
    const auto pine = addTask(L"Сосна", {{b, 9}});
    giveStock(oak, 20);
    giveStock(pine, 20);
    OptimisationThread worker;
    // The provider is made and called on the worker, where it also appends to stockAsked; the test
    // leaves that list alone until the join.
    worker.start([this](tools::ProcessMonitor& monitor) {
        return runOptimisation(order, monitor, {}, provider());
    });
    ASSERT_TRUE(waitUntilEnded(worker));
    EXPECT_EQ(worker.join(), L"");
    EXPECT_EQ(placed(*oak), (std::map<std::wstring, std::int32_t>{{L"A", 12}, {L"B", 5}}));
    EXPECT_EQ(placed(*pine), (std::map<std::wstring, std::int32_t>{{L"B", 9}}));
    EXPECT_FALSE(worker.monitor().isRunning());
}

TEST_F(OptimisationThreadTest, AbortAfterTheFirstTaskKeepsWhatEachTaskHad) {
    // Three tasks; the second call holds until the stop request comes, as a
    // long optimiser would, then returns what it has so far.
    const auto oak = addTask(L"Дуб", {{a, 2}});
    const auto pine = addTask(L"Сосна", {{a, 2}});
    const auto ash = addTask(L"Ясень", {{a, 2}});
    for (const auto& task : {oak, pine, ash}) giveStock(task, 2);
    const auto done = rowsPattern(sheets, {{a, 2}});
    std::atomic<int> calls{0};
    std::atomic<bool> secondStarted{false};
    const pvn::CuttingOptimizer holding = [&](const std::shared_ptr<cutting::Task>&,
                                              const SheetBatches&, tools::ProcessMonitor& monitor) {
        const int call = ++calls;
        if (call == 2) {
            // Raised before the hold begins, which tells the test that the first task is finished
            // and the second is under way. That makes the fraction of 1/3 below exact and not a
            // matter of timing.
            secondStarted = true;
            for (int i = 0; i < 3000 && !monitor.stopRequested; ++i) std::this_thread::sleep_for(1ms);
        }
        // The stop flag as the optimiser tests it at its first stage.
        if (call == 3 && monitor.stopRequested) return std::vector<PatternBatch>();
        return std::vector<PatternBatch>{{done, 1}};
    };
    OptimisationThread worker;
    worker.start([&](tools::ProcessMonitor& monitor) {
        return runOptimisation(order, monitor, {}, provider(), holding);
    });
    ASSERT_TRUE(waitFor(secondStarted));
    {
        std::lock_guard<std::recursive_mutex> lock(worker.monitor().mutex());
        ASSERT_TRUE(worker.monitor().isRunning());
        EXPECT_DOUBLE_EQ(worker.monitor().getCurrentFraction(), 1.0 / 3);
    }
    // The second call now leaves its hold and returns a pattern, which is still added to pine. The
    // third sees the flag and returns no batches, so ash stays empty.
    worker.requestStop();
    ASSERT_TRUE(waitUntilEnded(worker));
    EXPECT_EQ(worker.join(), L"");
    EXPECT_EQ(calls.load(), 3);  // the run goes through the remaining tasks quickly
    EXPECT_EQ(oak->patterns.size(), 1u);
    EXPECT_EQ(pine->patterns.size(), 1u);
    EXPECT_TRUE(ash->patterns.empty());
}

TEST_F(OptimisationThreadTest, AbortStopsTheCuttingOptimiser) {
    // Large enough that the run is still going when the stop comes: the
    // worker is held at the start of its first optimiser call until then.
    std::initializer_list<std::pair<std::shared_ptr<PartScheme>, std::int32_t>> many = {{a, 400},
                                                                                        {b, 400}};
    // 800 pieces cover 400 × 0.15 + 400 × 0.08 = 92, or at least 46 sheets of area 2. With 500
    // sheets in stock, a shortfall cannot come from a lack of sheets.
    const auto oak = addTask(L"Дуб", many);
    giveStock(oak, 500);
    std::atomic<bool> started{false};
    const pvn::CuttingOptimizer real = [&](const std::shared_ptr<cutting::Task>& task,
                                           const SheetBatches& offered, tools::ProcessMonitor& monitor) {
        started = true;
        // Holding here means the cutting optimiser normally begins with the stop already
        // requested, however fast the machine is. After 3000 rounds it goes on without one.
        for (int i = 0; i < 3000 && !monitor.stopRequested; ++i) std::this_thread::sleep_for(1ms);
        return cutting::optimizeCutting(task, offered, monitor);
    };
    OptimisationThread worker;
    worker.start([&](tools::ProcessMonitor& monitor) {
        return runOptimisation(order, monitor, {}, provider(), real);
    });
    ASSERT_TRUE(waitFor(started));
    worker.requestStop();
    ASSERT_TRUE(waitUntilEnded(worker));
    EXPECT_EQ(worker.join(), L"");
    // The map gives 0 for a label that was not placed, so a run that placed nothing passes as
    // well.
    EXPECT_LT(placed(*oak)[L"A"] + placed(*oak)[L"B"], 800);  // stopped before the end
}

TEST_F(OptimisationThreadTest, HandsBackTheErrorOfAJobThatThrows) {
    struct Case {
        const char* name;
        OptimisationThread::Job job;
        std::wstring text;
    };
    // A job can end with a text, a standard exception, some other thrown value or an empty text;
    // join gives a text for each, and the empty one means success.
    const Case cases[] = {
        {"text", [](tools::ProcessMonitor&) { return std::wstring(L"Ошибка раскроя"); },
         L"Ошибка раскроя"},
        {"standard",
         [](tools::ProcessMonitor&) -> std::wstring { throw std::runtime_error("Сбой"); },
         L"Сбой"},
        {"other", [](tools::ProcessMonitor&) -> std::wstring { throw 1; }, L"Неизвестная ошибка"},
        {"fine", [](tools::ProcessMonitor&) { return std::wstring(); }, L""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        OptimisationThread worker;
        worker.start(test.job);
        EXPECT_EQ(worker.join(), test.text);
        EXPECT_FALSE(worker.isRunning());
        EXPECT_EQ(worker.join(), test.text);  // a second join changes nothing
    }
    // A worker that was never started can be joined too and reports no error.
    OptimisationThread never;
    EXPECT_EQ(never.join(), L"");
}

TEST_F(OptimisationThreadTest, DestroyingTheOwnerStopsAndJoinsARunningWorker) {
    // Both flags are declared outside the inner block because the job refers to them until the
    // worker's destructor has joined it.
    std::atomic<bool> started{false};
    std::atomic<bool> sawStop{false};
    {
        OptimisationThread worker;
        worker.start([&](tools::ProcessMonitor& monitor) {
            tools::StepProcess progress(monitor);
            started = true;
            for (int i = 0; i < 3000 && !monitor.stopRequested; ++i) std::this_thread::sleep_for(1ms);
            // Stays false if the loop ran out without a stop, so the last check tells a stop from
            // a timeout.
            sawStop = monitor.stopRequested.load();
            return std::wstring();
        });
        ASSERT_TRUE(waitFor(started));
        EXPECT_TRUE(worker.isRunning());
        // A second start is refused while the first job runs, and that job must carry on
        // undisturbed, since it still has to see the stop.
        EXPECT_THROW(worker.start([](tools::ProcessMonitor&) { return std::wstring(); }),
                     tools::assertion_failed);
    }
    // The job sets this just before it returns, so finding it true right after the block shows
    // that the destructor both asked for the stop and waited.
    EXPECT_TRUE(sawStop);
}

}  // namespace
}  // namespace qz::Tavrin::testing
