// One statement that locks several rows waits for each of them within the
// server's per-lock limit, so its waits alone could add up past the
// budget of the write the user started. A write whose statement would wait
// longer in all gives up within its budget, as a concurrent change with
// nothing written; one whose waits fit goes through. Outside the write, and
// for its statements that only work, the session keeps its own limits. The
// keys the write draws on the key generator's connection wait within the
// same budget. A cancel that someone else asked for stays the driver's
// error.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backend.h"
#include "odbc/concurrent_write.h"
#include "odbc/database_work.h"
#include "odbc/odbc_error.h"
#include "odbc/recordset.h"
#include "odbc/statement.h"
#include "odbc_persistence/id_generator.h"
#include "odbc_persistence/lock_wait_budget.h"
#include "odbc_persistence/user_write.h"
#include "tools/text.h"

namespace qz::odbc_persistence::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class LockWaitBudgetTest : public DatabaseTest<PostgresBackend> {
protected:
    // The session's limit per lock, as the program sets it on its connections.
    static constexpr std::chrono::milliseconds lockLimit{2000};

    void SetUp() override {
        DatabaseTest<PostgresBackend>::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        run(L"CREATE TABLE Stock (id INTEGER PRIMARY KEY, quantity INTEGER NOT NULL)");
        run(L"INSERT INTO Stock (id, quantity) SELECT n, 0 FROM generate_series(1, 4) AS n");
        run(L"SET lock_timeout = " + std::to_wstring(lockLimit.count()));
        connection->lockWaitLimit = lockLimit;
    }

    static void runText(Connection& on, const std::wstring& text) {
        Statement statement(on);
        statement.setText(text);
        statement.execute(true);
    }

    // The one value a query gives, read on a connection in a transaction of its own.
    static std::wstring valueOf(Connection& on, const std::wstring& query) {
        Recordset rs(L"", on);
        rs.executeQuery(query);
        EXPECT_TRUE(rs.fetch()) << tools::toNarrow(query);
        const std::wstring value = rs.getColumn(0)->holder->getAsString();
        rs.closeCursor();
        on.commit();
        return value;
    }

    // Another desktop whose open transaction holds a row.
    struct HeldRow {
        std::unique_ptr<Connection> connection;
        std::wstring serverProcess;
    };
    HeldRow holdingRow(int key) const {
        HeldRow held{openConnection(), L""};
        held.serverProcess = valueOf(*held.connection, L"SELECT pg_backend_pid()");
        runText(*held.connection, L"SELECT id FROM Stock WHERE id = " + std::to_wstring(key) + L" FOR UPDATE");
        return held;
    }

    // This test's connection's server process.
    std::wstring writerProcess() const { return valueOf(*connection, L"SELECT pg_backend_pid()"); }

    // Waits, on a connection of its own, until the writer waits for the
    // row's holder; false when stop was raised first.
    static bool waitUntilBlocked(Connection& monitor, const std::wstring& writer, const HeldRow& row,
                                 const std::atomic<bool>& stop) {
        const std::wstring blocked = L"SELECT COUNT(*) FROM unnest(pg_blocking_pids(" + writer +
                                     L")) AS blocker WHERE blocker = " + row.serverProcess;
        while (!stop && valueOf(monitor, blocked) == L"0") std::this_thread::sleep_for(10ms);
        return !stop;
    }

    // Releases the rows in turn, each once the writer has waited `after`
    // for it, until stop is raised.
    std::thread handingOver(std::vector<HeldRow>& rows, std::chrono::milliseconds after,
                            const std::atomic<bool>& stop) const {
        return std::thread([this, &rows, after, &stop, writer = writerProcess()] {
            try {
                auto monitor = openConnection(true);
                for (HeldRow& row : rows) {
                    if (!waitUntilBlocked(*monitor, writer, row, stop)) return;
                    const auto begun = Clock::now();
                    while (!stop && Clock::now() - begun < after) std::this_thread::sleep_for(10ms);
                    if (stop) return;
                    row.connection->rollback();
                }
            } catch (const std::exception& error) {
                ADD_FAILURE() << "handing the rows over: " << error.what();
            }
        });
    }
};

// The waits of one statement for several rows, each handed over by its
// holder just within the limit per lock: they fit in the budget of the
// write (twice the limit) or add up past it, where the last row stays held.
TEST_F(LockWaitBudgetTest, AStatementLockingSeveralRowsWaitsWithinTheWritesBudgetInAll) {
    struct Case {
        const char* what;
        int rows;        // locked by the write's one statement, each held by another desktop
        int handedOver;  // the first ones, released in turn after three quarters of the limit each
        bool written;
    };
    const Case cases[] = {
        {"two rows handed over, within the budget", 2, 2, true},
        {"four rows, the last one held", 4, 3, false},
    };
    const auto budget = writeWaitBudget(*connection);
    ASSERT_EQ(budget, 2 * lockLimit);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run(L"UPDATE Stock SET quantity = 0");
        std::vector<HeldRow> handed;
        for (int key = 1; key <= c.handedOver; ++key) handed.push_back(holdingRow(key));
        std::vector<HeldRow> kept;
        for (int key = c.handedOver + 1; key <= c.rows; ++key) kept.push_back(holdingRow(key));
        std::atomic<bool> stop{false};
        std::thread handing = handingOver(handed, lockLimit * 3 / 4, stop);

        const std::wstring keys = L"id <= " + std::to_wstring(c.rows);
        const auto started = Clock::now();
        bool written = false;
        try {
            runUserWrite(*connection, [&] {
                odbc::writeToDatabase(*connection, [&] {
                    runText(*connection, L"SELECT id FROM Stock WHERE " + keys + L" ORDER BY id FOR UPDATE");
                    runText(*connection, L"UPDATE Stock SET quantity = quantity + 1 WHERE " + keys);
                });
            });
            written = true;
        } catch (const odbc::concurrent_change_error&) {
        }
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
        stop = true;
        handing.join();
        handed.clear();
        kept.clear();

        EXPECT_EQ(written, c.written);
        // It did wait: for more than one lock's limit.
        EXPECT_GT(waited, lockLimit) << waited.count() << " ms";
        // The tolerance of its limits and its own work, with room for a busy machine.
        EXPECT_LT(waited, budget + 1s) << waited.count() << " ms";
        EXPECT_EQ(valueOf(*connection, L"SELECT SUM(quantity) FROM Stock"),
                  std::to_wstring(c.written ? c.rows : 0));
        // The limits were the write's transaction's alone.
        EXPECT_EQ(valueOf(*connection, L"SELECT current_setting('lock_timeout')"), L"2s");
        EXPECT_EQ(valueOf(*connection, L"SELECT current_setting('statement_timeout')"), L"0");
    }
}

// A write whose own statements take longer than its whole budget, nobody
// else connected: only the statements that lock the rows they read are
// limited in all, so the work is stored, not refused as another desktop's
// change. A budget far smaller than any the program sets stands for a large
// order's work on a busy server.
TEST_F(LockWaitBudgetTest, AWritesOwnWorkLongerThanItsBudgetIsStored) {
    constexpr std::chrono::milliseconds smallLimit{250};
    run(L"SET lock_timeout = " + std::to_wstring(smallLimit.count()));
    connection->lockWaitLimit = smallLimit;
    const auto budget = writeWaitBudget(*connection);
    // Longer than the budget and than the shortest limit any statement gets.
    const std::wstring slowUpdate =
        L"UPDATE Stock SET quantity = quantity + 1 WHERE (SELECT pg_sleep(1.2)::text) = ''";
    struct Case {
        const char* what;
        std::vector<std::wstring> statements;
    };
    const Case cases[] = {
        {"its one statement works past the budget", {slowUpdate}},
        {"the rows locked first, then a statement works past what is left",
         {L"SELECT id FROM Stock ORDER BY id FOR UPDATE", slowUpdate}},
        {"two statements, each past what is left", {slowUpdate, slowUpdate}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run(L"UPDATE Stock SET quantity = 0");
        const auto started = Clock::now();
        EXPECT_NO_THROW(runUserWrite(*connection, [&] {
            odbc::writeToDatabase(*connection, [&] {
                for (const std::wstring& text : c.statements) runText(*connection, text);
            });
        }));
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
        // It ran once: the work took past the budget, and was not repeated.
        EXPECT_GT(took, budget);
        EXPECT_LT(took, 1200ms * c.statements.size() + 1s) << took.count() << " ms";
        const int updates = static_cast<int>(std::count(c.statements.begin(), c.statements.end(), slowUpdate));
        EXPECT_EQ(valueOf(*connection, L"SELECT SUM(quantity) FROM Stock"), std::to_wstring(4 * updates));
        EXPECT_EQ(valueOf(*connection, L"SELECT current_setting('statement_timeout')"), L"0");
    }
}

// A statement that someone else cancels (an administrator's cancel of a
// statement that waits for a held row) was not stopped by the budget: the
// driver's error passes on as it is.
TEST_F(LockWaitBudgetTest, AStatementCancelledByAnotherSessionIsNoConcurrentChange) {
    const HeldRow held = holdingRow(1);
    std::atomic<bool> stop{false};
    std::thread cancelling([this, &held, &stop, writer = writerProcess()] {
        try {
            auto administrator = openConnection(true);
            if (waitUntilBlocked(*administrator, writer, held, stop))
                valueOf(*administrator, L"SELECT pg_cancel_backend(" + writer + L")");
        } catch (const std::exception& error) {
            ADD_FAILURE() << "cancelling: " << error.what();
        }
    });
    std::optional<odbc::odbc_error> error;
    bool concurrentChange = false;
    try {
        runUserWrite(*connection, [&] {
            odbc::writeToDatabase(*connection,
                                  [&] { runText(*connection, L"UPDATE Stock SET quantity = 1 WHERE id = 1"); });
        });
    } catch (const odbc::odbc_error& raised) {
        error = raised;
    } catch (const odbc::concurrent_change_error&) {
        concurrentChange = true;
    }
    stop = true;
    cancelling.join();
    EXPECT_FALSE(concurrentChange);
    ASSERT_TRUE(error) << "no database error";
    EXPECT_TRUE(error->isStatementCancelled()) << tools::toNarrow(error->getDiagnostics());
    EXPECT_FALSE(error->isConcurrencyConflict());
    EXPECT_EQ(valueOf(*connection, L"SELECT SUM(quantity) FROM Stock"), L"0");
}

// An administrator's limit in all for the login in this database: the
// statements of a write after one that locks the rows it reads run under
// it again, not under none.
TEST_F(LockWaitBudgetTest, AStatementAfterALockingOneRunsUnderTheSessionsOwnLimitInAll) {
    run(L"ALTER ROLE " + tools::toWide(std::getenv("QZ_PG_USER")) + L" IN DATABASE " +
        tools::toWide(backend.database) + L" SET statement_timeout = '30s'");
    // A session opened since takes it.
    auto writer = openConnection();
    run(*writer, L"SET lock_timeout = " + std::to_wstring(lockLimit.count()));
    writer->lockWaitLimit = lockLimit;
    const auto setting = [&] {
        Recordset rs(L"", *writer);
        rs.executeQuery(L"SELECT current_setting('statement_timeout') AS limitInAll");
        EXPECT_TRUE(rs.fetch());
        const std::wstring value = rs.getColumn(0)->holder->getAsString();
        rs.closeCursor();
        return value;
    };
    std::vector<std::wstring> seen;
    runUserWrite(*writer, [&] {
        odbc::writeToDatabase(*writer, [&] {
            seen.push_back(setting());
            runText(*writer, L"SELECT id FROM Stock WHERE id <= 2 ORDER BY id FOR UPDATE");
            seen.push_back(setting());
        });
    });
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"30s", L"30s"}));
    EXPECT_EQ(valueOf(*writer, L"SELECT current_setting('statement_timeout')"), L"30s");
}

// Another desktop inside its own key reservation holds the key table's row
// while this desktop's write, three quarters of its budget spent on its own
// work, draws a key: the reservation gives up with what the budget leaves,
// as a concurrent change, not after the key connection's own limit.
TEST_F(LockWaitBudgetTest, AKeyReservationBehindAnotherDesktopWaitsWithinTheWritesBudget) {
    auto keys = openConnection(true);
    runText(*keys, L"SET lock_timeout = " + std::to_wstring(lockLimit.count()));
    const std::wstring name = L"class qz::pvn::Order";
    ODBCIdGenerator(*keys, L"Id").nextId(name);
    const std::wstring stored = L"SELECT id FROM Id WHERE name = 'class qz::pvn::Order'";
    const std::wstring reserved = valueOf(*keys, stored);
    auto other = openConnection();
    runText(*other, L"UPDATE Id SET id = id WHERE name = 'class qz::pvn::Order'");

    ODBCIdGenerator generator(*keys, L"Id");
    const auto budget = writeWaitBudget(*connection);
    int runs = 0;
    bool refused = false;
    const auto started = Clock::now();
    try {
        runUserWrite(*connection, [&] {
            odbc::writeToDatabase(*connection, [&] {
                if (++runs == 1) std::this_thread::sleep_for(budget * 3 / 4);
                generator.nextId(name);
            });
        });
    } catch (const odbc::concurrent_change_error&) {
        refused = true;
    }
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
    other->rollback();

    EXPECT_TRUE(refused);
    EXPECT_LT(waited, budget + LockWaitBudget::tolerance * 2) << waited.count() << " ms";
    // The limit was the reservation's transaction's alone.
    EXPECT_EQ(valueOf(*keys, L"SELECT current_setting('lock_timeout')"), L"2s");
    EXPECT_EQ(valueOf(*keys, stored), reserved);
}

}  // namespace
}  // namespace qz::odbc_persistence::testing
