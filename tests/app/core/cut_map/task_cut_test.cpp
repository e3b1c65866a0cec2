// The worker of a cut of the shown task on its own thread, as the cut-map
// page runs it: the user-interface thread reads the task only after the
// join. Also run under ThreadSanitizer (scripts/tsan.sh).
#include "app/core/cut_map/task_cut.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "app/core/cut_map/cut_map_fixtures.h"
#include "app/core/optimisation/optimisation_thread.h"
#include "tools/process_monitor.h"

namespace qz::Tavrin {
namespace {

using namespace std::chrono_literals;

class CutMapWorkerTest : public ::testing::Test, protected testing::CutMapFixture {
protected:
    // Runs the cut on a worker while this thread waits for its end, as the
    // progress dialog does; returns the worker's error text.
    std::wstring cut(const pvn::CuttingOptimizer& optimizer, bool stop = false) {
        OptimisationThread run;
        const auto shared = task;
        const pvn::SheetBatches stock{CutMapFixture::stock(a, 10)};
        run.start([shared, stock, optimizer](tools::ProcessMonitor& monitor) {
            cutShownTask(*shared, stock, monitor, {}, optimizer);
            return std::wstring();
        });
        if (stop) run.requestStop();
        while (run.isRunning()) std::this_thread::sleep_for(5ms);
        return run.join();
    }
};

TEST_F(CutMapWorkerTest, ASlowCutIsOverOnlyWhenItsWorkerHasAppendedItsPatterns) {
    std::atomic<bool> returned{false};
    const std::wstring error = cut([&](const std::shared_ptr<cutting::Task>&, const pvn::SheetBatches&,
                                       tools::ProcessMonitor&) {
        std::this_thread::sleep_for(200ms);  // no progress step: nothing tells the run goes on
        returned = true;
        return std::vector<cutting::PatternBatch>{{row(a, 4), 2}};
    });
    EXPECT_TRUE(error.empty());
    EXPECT_TRUE(returned);
    ASSERT_EQ(task->patterns.size(), 1u);
    EXPECT_EQ(task->patterns[0].quantity, 2);
}

TEST_F(CutMapWorkerTest, AStopRequestReachesTheOptimiser) {
    const std::wstring error = cut(
        [](const std::shared_ptr<cutting::Task>&, const pvn::SheetBatches&, tools::ProcessMonitor& monitor) {
            for (int i = 0; i < 2000 && !monitor.stopRequested; ++i) std::this_thread::sleep_for(1ms);
            return std::vector<cutting::PatternBatch>{};
        },
        true);
    EXPECT_TRUE(error.empty());
    EXPECT_TRUE(task->patterns.empty());
}

TEST_F(CutMapWorkerTest, AnErrorComesBackAsTextAndTheTaskKeepsItsPatterns) {
    task->patterns.emplace_back(row(a, 4), 1);
    const std::wstring error = cut([](auto&&...) -> std::vector<cutting::PatternBatch> {
        throw std::runtime_error("Сбой оптимизатора");
    });
    EXPECT_EQ(error, L"Сбой оптимизатора");
    EXPECT_EQ(task->patterns.size(), 1u);
}

}  // namespace
}  // namespace qz::Tavrin
