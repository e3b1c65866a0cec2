/*
 * Tests how a reading of the running optimisation becomes the texts and gauge of the progress
 * window. A reading carries the fraction done, the seconds elapsed and the seconds remaining;
 * progressView formats it, and readProgress takes it from a process monitor. An empty result from
 * readProgress is the sign that no process is running.
 */
#include "app/core/shell/progress_model.h"

#include <gtest/gtest.h>

#include "tools/process_monitor.h"

namespace qz::Tavrin {
namespace {

// Hours are not wrapped into days: 360000 seconds are 100 hours, and the field grows to three
// digits.
TEST(ProgressModelTest, DurationsAsHoursMinutesSeconds) {
    const std::pair<std::int64_t, const wchar_t*> cases[] = {
        {0, L"00:00:00"},     {59, L"00:00:59"},       {61, L"00:01:01"},
        {3725, L"01:02:05"},  {86399, L"23:59:59"},    {360000, L"100:00:00"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(formatDuration(seconds), text) << seconds;
}

struct GateCase {
    double fraction;
    std::int64_t elapsed;
    bool due;
};

// The time is due when at least 0.01 is done, at least 30 seconds have passed and the seconds are
// a multiple of ten. A fraction of 0.0099 at 60 seconds therefore fails on the first condition
// alone.
TEST(ProgressModelTest, RemainingTimeOnlyEveryTenSecondsAfterHalfAMinute) {
    const GateCase cases[] = {
        {0.5, 20, false}, {0.5, 29, false}, {0.5, 30, true},   {0.5, 39, false},
        {0.5, 40, true},  {0.5, 41, false}, {0.01, 60, true},  {0.0099, 60, false},
        {0.0, 600, false}, {1.0, 50, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(remainingTimeDue(c.fraction, c.elapsed), c.due) << c.fraction << " " << c.elapsed;
}

TEST(ProgressModelTest, ViewOfAReading) {
    auto view = progressView({0.123, 3725, 0});
    EXPECT_EQ(view.gauge, 123);
    EXPECT_EQ(view.percent, L"12.3");
    EXPECT_EQ(view.titleMessage, L"Оптимизация{12.3%} - ");
    EXPECT_EQ(view.elapsed, L"01:02:05");
    EXPECT_FALSE(view.remaining);  // 3725 is no multiple of ten

    view = progressView({0.9996, 40, 0});
    // The gauge cuts 999.6 down to 999 while the percentage rounds 99.96 up to 100.0, so the two
    // can differ near the end.
    EXPECT_EQ(view.gauge, 999);
    EXPECT_EQ(view.percent, L"100.0");
    ASSERT_TRUE(view.remaining);
    EXPECT_EQ(*view.remaining, L"00:00:00");

    view = progressView({0.25, 30, 90});
    ASSERT_TRUE(view.remaining);
    EXPECT_EQ(*view.remaining, L"00:01:30");
}

TEST(ProgressModelTest, AMonitorWithoutProcessMeansTheRunEnded) {
    tools::ProcessMonitor monitor;
    EXPECT_FALSE(readProgress(monitor));
    {
        // The inner block bounds the life of the process; once it is destroyed the monitor has
        // nothing to report.
        tools::StepProcess process(monitor);
        process.beginStep(0.5);
        // Beginning the second step completes the first, so the fraction is 0.5 and the gauge
        // shows 500 of 1000.
        process.beginStep(0.5);
        const auto view = readProgress(monitor);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->gauge, 500);
        EXPECT_EQ(view->percent, L"50.0");
        EXPECT_EQ(view->elapsed, L"00:00:00");
        EXPECT_FALSE(view->remaining);
    }
    EXPECT_FALSE(readProgress(monitor));
}

}  // namespace
}  // namespace qz::Tavrin
