// A desktop stopped inside a write (its process frozen, its network gone)
// holds the order's row on a shared server: another desktop's action on the
// order waits a bounded time and ends as a concurrent change with nothing
// written, and the server ends the stopped desktop's session, releasing its
// locks, within the limit the program set on its connection.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <thread>

#include "app/core/orders/desktop_process.h"
#include "app/core/orders/desktop_signals.h"
#include "app/core/orders/order_operations_fixture.h"
#include "odbc/database_work.h"
#include "odbc/statement.h"
#include "odbc_persistence/user_write.h"
#include "tools/translation.h"

namespace qz::Tavrin::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using StoppedDesktopTest = OrderOperationsTest<PostgresBackend>;

// Starts a desktop that locks the order's row inside a write and stops
// there (SIGSTOP), and waits until it holds the row. idleLimit: how long its
// server session may stay idle inside its transaction, when given.
void startStoppedInAWrite(DesktopProcesses& desktops, const Signals& signals, const std::wstring& folder,
                          std::int32_t key, std::optional<std::chrono::milliseconds> idleLimit = std::nullopt) {
    desktops.start([=] {
        ApplicationData data;
        if (idleLimit) data.serverWaitLimits.idleInTransactionMs = static_cast<int>(idleLimit->count());
        data.openDatabase(folder);
        odbc::Connection& connection = data.getDataConnection();
        odbc::writeToDatabase(connection, [&] {
            odbc::Statement lock(connection);
            lock.setText(L"SELECT id FROM Orders WHERE id = " + std::to_wstring(key) + L" FOR UPDATE");
            lock.execute(true);
            signals.markReady(0);
            std::raise(SIGSTOP);
        });
        return std::string("ok");
    });
    signals.waitReady(1);
}

TEST_F(StoppedDesktopTest, AnotherDesktopWaitsABoundedTimeAndTheStoppedOnesLocksAreReleased) {
    prepare(21, 1);
    const std::int32_t key = app->getCurrentOrder()->getId();
    // This desktop gives up on a lock sooner than the program does, so that
    // its two attempts end well before the server ends the stopped session.
    app->serverWaitLimits.lockWaitMs = 1500;
    const auto writes = app->commitsAsked();
    app->reopenConnections();
    // Setting the limits writes nothing: an action that met a lost
    // connection and reopened the connections may still run once more.
    EXPECT_EQ(app->commitsAsked(), writes);
    constexpr auto stoppedSessionLimit = 15s;

    const Signals signals(scratch);
    const std::wstring folder = folderText();
    DesktopProcesses desktops;
    startStoppedInAWrite(desktops, signals, folder, key, stoppedSessionLimit);
    const auto stopped = Clock::now();

    // The action ends by itself, well before the stopped session does.
    busy.events.clear();
    std::string refusal;
    try {
        operations->changeOrderState(pvn::inProduction);
    } catch (const concurrent_change_error& error) {
        refusal = error.what();
    } catch (const std::exception& error) {
        refusal = std::string("another error: ") + error.what();
    }
    const auto waited = Clock::now() - stopped;
    EXPECT_EQ(refusal, tools::toNarrow(tools::translate(concurrentChangeText)));
    EXPECT_LT(waited, stoppedSessionLimit - 3s);
    // Nothing written, nothing changed in memory; the status said it worked.
    EXPECT_EQ(stateInDatabase(), std::to_wstring(pvn::waiting));
    EXPECT_EQ(stockInDatabase(), 21);
    EXPECT_EQ(app->getCurrentOrder()->getState(), pvn::waiting);
    ASSERT_FALSE(busy.events.empty());
    EXPECT_EQ(busy.events.front(), L"+" + tools::translate(L"Передача заказа в производство..."));
    EXPECT_EQ(busy.events.back(), L"-");

    // The server ends the stopped desktop's session: the same action then
    // goes through, within a bounded time.
    bool through = false;
    while (!through && Clock::now() - stopped < stoppedSessionLimit + 30s) {
        try {
            operations->changeOrderState(pvn::inProduction);
            through = true;
        } catch (const concurrent_change_error&) {
        }
    }
    EXPECT_TRUE(through) << "the stopped desktop's locks were not released";
    EXPECT_GE(Clock::now() - stopped, stoppedSessionLimit - 1s);
    EXPECT_EQ(stockInDatabase(), 20);
    desktops.wait(0s);  // the stopped desktop is killed
}

// Two desktops queued behind a stopped one on the order's row: the second
// in the queue waits first for the one before it and then for the stopped
// one, and each runs its action once more. The waits of each action, all
// its runs together, stay within the budget that the program states (twice
// the lock limit, plus the tolerance of each run's limit and the action's
// own work), where they used to add up to four lock limits.
TEST_F(StoppedDesktopTest, DesktopsQueuedBehindAStoppedOneEachEndWithinTheActionsBudget) {
    prepare(21, 1);
    const std::int32_t key = app->getCurrentOrder()->getId();
    ASSERT_EQ(app->serverWaitLimits.lockWaitMs, 4000);
    const auto budget = odbc_persistence::writeWaitBudget(app->getDataConnection()) + 1s;

    const Signals signals(scratch);
    const std::wstring folder = folderText();
    DesktopProcesses desktops;
    startStoppedInAWrite(desktops, signals, folder, key);
    // The first in the queue: it reports how long its save took.
    desktops.start([=] {
        ApplicationData data;
        data.openDatabase(folder);
        OrderOperations operations(data, nullptr);
        operations.openOrder(key);
        signals.markReady(1);
        const auto started = Clock::now();
        try {
            operations.saveOrder();
            return std::string("saved through a stopped desktop's lock");
        } catch (const concurrent_change_error&) {
        }
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
        return "ok " + std::to_string(waited.count());
    });
    signals.waitReady(2);
    std::this_thread::sleep_for(500ms);  // the other desktop is queued first

    const auto started = Clock::now();
    EXPECT_THROW(operations->changeOrderState(pvn::inProduction), concurrent_change_error);
    const auto waited = Clock::now() - started;
    EXPECT_LT(waited, budget);
    // It did wait: for the other desktop's lock, then for the stopped one's.
    EXPECT_GT(waited, std::chrono::milliseconds(app->serverWaitLimits.lockWaitMs));
    EXPECT_EQ(stateInDatabase(), std::to_wstring(pvn::waiting));
    EXPECT_EQ(stockInDatabase(), 21);

    const auto outcomes = desktops.wait(5s);  // the stopped desktop is killed
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[1].status, 0) << outcomes[1].report;
    const std::string& report = outcomes[1].report;
    if (report.rfind("ok ", 0) == 0) {
        EXPECT_LT(std::chrono::milliseconds(std::stol(report.substr(3))), budget) << report;
    }
}

}  // namespace
}  // namespace qz::Tavrin::testing
