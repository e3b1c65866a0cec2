/*
 * Exercises a monitor that holds a stack of nested processes and turns their progress into one
 * fraction between 0 and 1. A process joins the monitor when constructed and leaves it when
 * destroyed; one placed on a step process fills that process's open step, and its end completes
 * the step. Misuse is checked through the text of the assertion it raises. Time estimates run on a
 * fixed clock, and the last test reads progress from one thread while another advances it.
 */
#include "tools/process_monitor.h"

#include <atomic>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "tools/clock.h"
#include "tools/errors.h"

namespace qz::tools {
namespace {

// Gives the text of the failed assertion, or an empty text when none failed, which then matches
// none of the prefixes the tests look for. Other exceptions pass through and fail the test.
std::string assertionText(const std::function<void()>& action) {
    try {
        action();
    } catch (const assertion_failed& e) {
        return e.what();
    }
    return "";
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

TEST(ProcessMonitorTest, EachBeginStepCompletesThePreviousStep) {
    ProcessMonitor monitor;
    StepProcess process(monitor);
    // Opening a step adds nothing by itself: after the fourth beginStep three quarters are done,
    // and only completeStep adds the last one.
    const double expected[] = {0, 0.25, 0.5, 0.75};
    for (double fraction : expected) {
        process.beginStep(0.25);
        EXPECT_DOUBLE_EQ(monitor.getCurrentFraction(), fraction);
    }
    process.completeStep();
    EXPECT_DOUBLE_EQ(monitor.getCurrentFraction(), 1.0);
}

TEST(ProcessMonitorTest, NestedCountedProcessScalesIntoItsStep) {
    ProcessMonitor monitor;
    StepProcess bottom(monitor);
    bottom.beginStep(0.25);
    bottom.beginStep(0.5);
    {
        UniformProcess child(monitor, 0, 10);
        EXPECT_EQ(bottom.getChildProcess(), &child);
        child.setCurrent(5);
        // The first step gave 0.25, and the child is at 5 of 10 in a step worth 0.5: 0.25 + 0.5 *
        // 0.5 = 0.5.
        EXPECT_DOUBLE_EQ(monitor.getCurrentFraction(), 0.5);
        EXPECT_TRUE(startsWith(assertionText([&] { bottom.beginStep(0.1); }),
                               "[!hasChildProcess()] is false"));
    }
    // The child's end completes the open step.
    EXPECT_FALSE(bottom.hasChildProcess());
    // 0.25 + 0.5: the beginStep refused above left no trace in the sum.
    EXPECT_DOUBLE_EQ(monitor.getCurrentFraction(), 0.75);
}

TEST(ProcessMonitorTest, ChildNeedsAnOpenStep) {
    ProcessMonitor monitor;
    StepProcess bottom(monitor);
    EXPECT_TRUE(startsWith(assertionText([&] { UniformProcess child(monitor, 0, 1); }),
                           "[getCurrentFraction() > 0] is false"));
    bottom.beginStep(0.5);
    { UniformProcess child(monitor, 0, 1); }
    // The step ended with its child: a second child needs a new step.
    EXPECT_TRUE(startsWith(assertionText([&] { UniformProcess child(monitor, 0, 1); }),
                           "[getCurrentFraction() > 0] is false"));
}

TEST(ProcessMonitorTest, OnlyTheRecordedChildMayFinish) {
    ProcessMonitor monitor;
    StepProcess bottom(monitor);
    bottom.beginStep(0.5);
    UniformProcess child(monitor, 0, 1);
    // The stranger needs a monitor of its own, because the counted child on top of the first one
    // accepts nothing above it.
    ProcessMonitor elsewhere;
    UniformProcess stranger(elsewhere, 0, 1);
    EXPECT_TRUE(startsWith(assertionText([&] { bottom.onChildFinished(&stranger); }),
                           "[getChildProcess() == process] is false"));
    // The refused call changed nothing: the child still runs in its step.
    EXPECT_EQ(bottom.getChildProcess(), &child);
    EXPECT_DOUBLE_EQ(bottom.getCompletedShare(), 0);
}

TEST(ProcessMonitorTest, CountedProcessHostsNoChild) {
    ProcessMonitor monitor;
    StepProcess bottom(monitor);
    bottom.beginStep(1);
    UniformProcess counter(monitor, 0, 3);
    // The constructor throws, so inner never exists and the counter stays the top process.
    EXPECT_TRUE(startsWith(assertionText([&] { StepProcess inner(monitor); }), "[false] is false"));
    EXPECT_TRUE(counter.isConnected());
}

TEST(ProcessMonitorTest, CountedProcessWithEqualBoundsIsDone) {
    ProcessMonitor monitor;
    // Equal bounds leave no range to divide by; the process counts as finished instead of giving 0
    // / 0.
    UniformProcess counter(monitor, 4, 4);
    EXPECT_DOUBLE_EQ(monitor.getCurrentFraction(), 1.0);
}

TEST(ProcessMonitorTest, DisconnectingMiddleRemovesEverythingAbove) {
    ProcessMonitor monitor;
    StepProcess bottom(monitor);
    bottom.beginStep(0.5);
    auto middle = std::make_unique<StepProcess>(monitor);
    middle->beginStep(0.5);
    UniformProcess top(monitor, 0, 2);
    // Middle and top are destroyed later, already disconnected, so their destructors have to cope
    // with that.
    monitor.disconnect(middle.get());
    EXPECT_FALSE(middle->isConnected());
    EXPECT_FALSE(top.isConnected());
    EXPECT_TRUE(bottom.isConnected());
    // The bottom's step was completed by its child's end.
    EXPECT_DOUBLE_EQ(monitor.getCurrentFraction(), 0.5);
    // The middle process was not told about the one above it.
    EXPECT_TRUE(middle->hasChildProcess());
    EXPECT_TRUE(startsWith(assertionText([&] { monitor.disconnect(&top); }),
                           "[process->isConnected()] is false"));
}

TEST(ProcessMonitorTest, ReadersNeedARunningProcess) {
    ProcessMonitor monitor;
    EXPECT_FALSE(monitor.isRunning());
    {
        StepProcess process(monitor);
        EXPECT_TRUE(monitor.isRunning());
    }
    EXPECT_FALSE(monitor.isRunning());
    // All three readers assert instead of returning a neutral value, so a caller has to ask
    // isRunning first.
    const std::function<void()> readers[] = {
        [&] { monitor.getCurrentFraction(); },
        [&] { monitor.getElapsedTime(); },
        [&] { monitor.getRemainingTime(); },
    };
    for (const auto& read : readers)
        EXPECT_TRUE(startsWith(assertionText(read), "[isRunning()] is false"));
}

TEST(ProcessMonitorTest, ElapsedAndRemainingTimeFollowTheClock) {
    clock::ScopedFixedClock clock(1'000'000);
    ProcessMonitor monitor;
    StepProcess process(monitor);
    process.beginStep(0.25);
    // Nothing elapsed yet: nothing to extrapolate from.
    EXPECT_EQ(monitor.getElapsedTime(), 0);
    EXPECT_EQ(monitor.getRemainingTime(), 0);
    clock.advance(30);
    // Fraction 0 with time elapsed: no rate yet, so no estimate.
    EXPECT_EQ(monitor.getRemainingTime(), 0);
    process.beginStep(0.75);
    EXPECT_EQ(monitor.getElapsedTime(), 30);
    // A quarter took 30 seconds, so the remaining three quarters are expected to take 30 * 0.75 /
    // 0.25 = 90.
    EXPECT_EQ(monitor.getRemainingTime(), 90);
    process.completeStep();
    EXPECT_EQ(monitor.getRemainingTime(), 0);
}

TEST(ProcessMonitorTest, DestroyedMonitorLeavesProcessesDisconnected) {
    auto monitor = std::make_unique<ProcessMonitor>();
    StepProcess bottom(*monitor);
    bottom.beginStep(1);
    UniformProcess top(*monitor, 0, 1);
    // The monitor goes first here, against the usual order; the processes must not reach for it in
    // their destructors.
    monitor.reset();
    EXPECT_FALSE(bottom.isConnected());
    EXPECT_FALSE(top.isConnected());
}

TEST(ProcessMonitorTest, RunningProcessSeesStopRequest) {
    ProcessMonitor monitor;
    std::atomic<bool> started{false};
    std::atomic<int> steps{0};
    std::thread worker([&] {
        StepProcess process(monitor);
        process.beginStep(0.5);
        // Filling a step of 0.5, the counter can never lift the total above 0.5, which is the
        // upper bound checked below.
        UniformProcess counter(monitor, 0, 1'000'000);
        // Set only once both processes are connected, so the reading loop does not start before
        // there is something to read.
        started = true;
        for (int i = 0; !monitor.stopRequested.load(); ++i) {
            // The remainder keeps the value within the counter's bounds however long the loop
            // runs.
            counter.setCurrent(i % 1'000'000);
            ++steps;
        }
    });
    while (!started) std::this_thread::yield();
    // Read the way the progress dialog does, while the worker advances.
    for (int i = 0; i < 1000 && monitor.isRunning(); ++i) {
        const double fraction = monitor.getCurrentFraction();
        // EXPECT lets the test go on to the join; an ASSERT would return and destroy a thread
        // still joinable, which ends the program.
        EXPECT_GE(fraction, 0.0);
        EXPECT_LE(fraction, 0.5);
        monitor.getRemainingTime();
    }
    monitor.stopRequested = true;
    // The worker's processes disconnect as its function returns, so isRunning is certain to be
    // false only after the join.
    worker.join();
    EXPECT_FALSE(monitor.isRunning());
    EXPECT_GT(steps.load(), 0);
}

}  // namespace
}  // namespace qz::tools
