// A statement given up for another transaction (a lock not granted within
// the session's limit) is a concurrency conflict; a statement the server
// cancelled is told apart and is none by itself: only whoever set its time
// limit knows that it waited for other transactions, and may count it as
// one.
#include <gtest/gtest.h>

#include <utility>

#include "odbc/connection.h"
#include "odbc/error_of.h"
#include "odbc/odbc_error.h"
#include "odbc/statement.h"
#include "support/odbc_backend.h"
#include "tools/text.h"

namespace qz::odbc::testing {
namespace {

TEST(ConcurrencyConflictStateTest, ConflictsAndCancelledStatementsAreToldApart) {
    struct Case {
        const char* state;
        bool conflict;
        bool cancelled;
    };
    const Case cases[] = {
        {"40001", true, false},   // serialization failure
        {"40P01", true, false},   // deadlock
        {"55P03", true, false},   // a lock not granted within the limit
        {"57014", false, true},   // a statement time limit ran out, or a cancel was asked
        {"57P01", false, false},  // the server shut down: a lost connection
        {"23505", false, false},
        {"HY000", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isConcurrencyConflictState(c.state), c.conflict) << c.state;
        EXPECT_EQ(isStatementCancelledState(c.state), c.cancelled) << c.state;
    }
}

using ConcurrencyConflictTest = DatabaseTest<PostgresBackend>;

TEST_F(ConcurrencyConflictTest, ALockWaitPastItsLimitIsAConflictAStatementPastItsLimitIsCancelled) {
    run(L"CREATE TABLE Stock (id INTEGER PRIMARY KEY)");
    run(L"INSERT INTO Stock (id) VALUES (1)");
    auto holder = openConnection();
    Statement hold(*holder);
    hold.setText(L"SELECT id FROM Stock WHERE id = 1 FOR UPDATE");
    hold.execute(true);

    const std::pair<const wchar_t*, bool> limits[] = {
        {L"SET LOCAL lock_timeout = 200", true},
        {L"SET LOCAL statement_timeout = 200", false},
    };
    for (const auto& [limit, conflict] : limits) {
        SCOPED_TRACE(tools::toNarrow(limit));
        const auto error = errorOf([&, limit = limit] {
            for (const wchar_t* text : {limit, L"UPDATE Stock SET id = 1 WHERE id = 1"}) {
                Statement statement(*connection);
                statement.setText(text);
                statement.execute(true);
            }
        });
        connection->rollback();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->isConcurrencyConflict(), conflict) << tools::toNarrow(error->getDiagnostics());
        EXPECT_EQ(error->isStatementCancelled(), !conflict);
        EXPECT_FALSE(error->isConnectionLost());
        // Counted as a conflict by its caller, it keeps the driver's words.
        const odbc_error counted = error->asConcurrencyConflict();
        EXPECT_TRUE(counted.isConcurrencyConflict());
        EXPECT_EQ(counted.getDiagnostics(), error->getDiagnostics());
        EXPECT_EQ(counted.getStates(), error->getStates());
    }
    holder->rollback();
}

}  // namespace
}  // namespace qz::odbc::testing
