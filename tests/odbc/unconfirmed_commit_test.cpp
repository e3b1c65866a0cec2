// A transaction is reported committed only when the server confirmed it: a
// connection that broke before the commit (while a statement was freed) is
// a lost connection at the commit, even where the driver answers the commit
// with success; and a read of several statements sees one committed state.
#include <gtest/gtest.h>

#include <memory>

#include "odbc/database_work.h"
#include "odbc/error_of.h"
#include "odbc/odbc_error.h"
#include "odbc/recordset.h"
#include "odbc/statement.h"
#include "support/odbc_backend.h"
#include "support/server_relay.h"
#include "tools/text.h"

namespace qz::odbc::testing {
namespace {

// The server's answers count here; SQLite has no connection to lose, and its
// readers hold the file against writers.
class CommitConfirmationTest : public DatabaseTest<PostgresBackend> {
protected:
    void SetUp() override {
        DatabaseTest<PostgresBackend>::SetUp();
        if (IsSkipped() || HasFailure()) return;
        run(L"CREATE TABLE Work (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(40))");
        run(L"INSERT INTO Work (id, name) VALUES (1, 'один')");
    }
    void TearDown() override {
        clearConnectionLost();
        DatabaseTest<PostgresBackend>::TearDown();
    }
};

// A prepared statement that the driver frees on the server after its work:
// the connection breaks at that message, the commit that follows never
// reaches the server.
TEST_F(CommitConfirmationTest, AConnectionBrokenWhileAStatementIsFreedFailsTheCommitAsLost) {
    ServerRelay relay(std::getenv("QZ_PG_HOST"), std::atoi(std::getenv("QZ_PG_PORT")));
    const fs::path folder = scratch / "relayed";
    fs::create_directories(folder);
    backend.writeDsnThrough(folder, relay.folder());
    Connection relayed(fileDataSourceConnectionString(folder.wstring() + L"/"));
    relayed.setAutoCommit(false);
    relayed.connect();

    auto update = std::make_unique<Statement>(relayed);
    update->setText(L"UPDATE Work SET name = 'два' WHERE id = 1");
    update->execute(false);
    update->execute(false);  // prepared on the server by now
    relay.cutAt(1, ServerRelay::Cut::beforeServer);
    update.reset();
    const bool brokeOnFree = relay.hasCut();
    clearConnectionLost();
    const auto error = errorOf([&] { relayed.commit(); });
    ASSERT_TRUE(error) << "a commit reported done";
    EXPECT_TRUE(error->isConnectionLost()) << tools::toNarrow(error->getDiagnostics());
    EXPECT_TRUE(wasConnectionLost());
    EXPECT_TRUE(brokeOnFree || relay.hasCut());
    Recordset stored(L"", *connection);
    stored.executeQuery(L"SELECT name FROM Work WHERE id = 1");
    ASSERT_TRUE(stored.fetch());
    EXPECT_EQ(stored.getColumn(0)->holder->getAsString(), L"один");
    stored.closeCursor();
    connection->commit();
}

// Another connection commits between two statements of one read: the read
// sees neither its new row nor its change.
TEST_F(CommitConfirmationTest, AReadOfSeveralStatementsSeesOneCommittedState) {
    auto other = openConnection(true);
    const auto read = [&] {
        Recordset first(L"", *connection);
        first.executeQuery(L"SELECT COUNT(*) AS rowCount FROM Work");
        EXPECT_TRUE(first.fetch());
        const std::wstring before = first.getColumn(0)->holder->getAsString();
        first.closeCursor();
        run(*other, L"INSERT INTO Work (id, name) VALUES (2, 'два')");
        run(*other, L"UPDATE Work SET name = 'иное' WHERE id = 1");
        Recordset second(L"", *connection);
        second.executeQuery(L"SELECT COUNT(*) AS rowCount, MIN(name) AS firstName FROM Work");
        EXPECT_TRUE(second.fetch());
        const std::wstring after = second.getColumn(0)->holder->getAsString() + L" " +
                                   second.getColumn(1)->holder->getAsString();
        second.closeCursor();
        return before + L" / " + after;
    };
    EXPECT_EQ(readFromDatabase(*connection, read), L"1 / 1 один");
    // A read may not write.
    EXPECT_THROW(readFromDatabase(*connection,
                                  [&] {
                                      Statement remove(*connection);
                                      remove.setText(L"DELETE FROM Work");
                                      remove.execute(true);
                                  }),
                 odbc_error);
    EXPECT_EQ(countRows(*other, L"Work"), 2);
}

}  // namespace
}  // namespace qz::odbc::testing
