/*
 * Checks the two wrappers that run a piece of work as one transaction. A write is committed when
 * its work returns, a read hands back the result of its work, and an exception from either undoes
 * the changes and reaches the caller. The work runs on the fixture's connection, while a second
 * connection counts what was really committed. The workRunning flag must be down after every
 * outcome, or the connection could not take the next work.
 */
#include "odbc/database_work.h"

#include <stdexcept>

#include "odbc/odbc_error.h"
#include "odbc/statement.h"
#include "support/odbc_backend.h"

namespace qz::odbc::testing {
namespace {

template <class Backend>
class DatabaseWorkTest : public DatabaseTest<Backend> {
protected:
    void SetUp() override {
        DatabaseTest<Backend>::SetUp();
        // A skip or a failed assertion in the base SetUp returns only from that function, so
        // without this check the table would be created on a backend that is not ready.
        if (this->IsSkipped() || this->HasFailure()) return;
        this->run(L"CREATE TABLE Work (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(40))");
    }

    // Does not commit: whether the row stays is decided by the work around it.
    void insert(int id) {
        Statement statement(*this->connection);
        statement.setText(L"INSERT INTO Work (id, name) VALUES (" + std::to_wstring(id) +
                          L", 'строка')");
        statement.execute(true);
    }

    // Rows as another desktop sees them: only what was committed.
    int committedRows() {
        // Auto-commit, so that counting leaves no transaction open.
        auto other = this->openConnection(true);
        return this->countRows(*other, L"Work");
    }
};
TYPED_TEST_SUITE(DatabaseWorkTest, Backends, BackendNames);

TYPED_TEST(DatabaseWorkTest, WriteIsCommittedAndReadGivesItsResult) {
    writeToDatabase(*this->connection, [&] {
        this->insert(1);
        this->insert(2);
    });
    EXPECT_EQ(this->committedRows(), 2);
    const int seen =
        readFromDatabase(*this->connection, [&] { return this->countRows(*this->connection, L"Work"); });
    EXPECT_EQ(seen, 2);
    EXPECT_FALSE(this->connection->workRunning);
}

// Whatever ends the work early (the program's own refusal or the database's
// error), nothing of it stays, the error reaches the caller unchanged, and
// the connection takes the next piece of work.
TYPED_TEST(DatabaseWorkTest, FailedWorkLeavesNothingAndPassesItsErrorOn) {
    EXPECT_THROW(writeToDatabase(*this->connection,
                                 [&] {
                                     this->insert(1);
                                     throw std::runtime_error("refused");
                                 }),
                 std::runtime_error);
    EXPECT_THROW(writeToDatabase(*this->connection,
                                 [&] {
                                     this->insert(2);
                                     // The second insert fails on the key, and the first, which
                                     // succeeded, must go with it.
                                     this->insert(2);  // the key is taken
                                 }),
                 odbc_error);
    // The work needs its explicit int, because a lambda that only throws would otherwise return
    // void.
    EXPECT_THROW(readFromDatabase(*this->connection,
                                  [&]() -> int { throw std::runtime_error("read failed"); }),
                 std::runtime_error);
    EXPECT_EQ(this->committedRows(), 0);
    EXPECT_FALSE(this->connection->workRunning);

    writeToDatabase(*this->connection, [&] { this->insert(3); });
    // Only row 3: nothing of the failed works was swept in by this commit.
    EXPECT_EQ(this->committedRows(), 1);
}

TYPED_TEST(DatabaseWorkTest, WorkInsideWorkIsRefusedAndTheOuterWorkRolledBack) {
    EXPECT_THROW(writeToDatabase(*this->connection,
                                 [&] {
                                     this->insert(1);
                                     // The refusal is thrown inside the outer work and ends it
                                     // too, so row 1 is rolled back.
                                     readFromDatabase(*this->connection, [] { return 0; });
                                 }),
                 std::logic_error);
    EXPECT_EQ(this->committedRows(), 0);
    EXPECT_FALSE(this->connection->workRunning);
}

}  // namespace
}  // namespace qz::odbc::testing
