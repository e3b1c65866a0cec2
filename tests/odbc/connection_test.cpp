/*
 * Runs the ODBC connection through its life on each backend: connecting, failing, rolling back,
 * being destroyed and being opened again. The fixture's own connection does the setup, and further
 * ones from openConnection act as writers and readers. Whether a change was committed is judged by
 * counting rows through a separate connection. Where silence or an exact message matters, a
 * LogWatch is made after the setup and read once the objects under test are gone. Tests that need
 * a server to end a session, or statements that outlive their connection, are skipped unless the
 * backend is PostgreSQL.
 */
#include "odbc/connection.h"

#include <sqlext.h>

#include <memory>
#include <vector>

#include "support/odbc_backend.h"
#include "odbc/odbc_error.h"
#include "odbc/recordset.h"
#include "odbc/statement.h"
#include "tools/text.h"

namespace qz::odbc::testing {
namespace {

// Searching backwards from position 0 can match only at index 0, so the rest of the text is not
// scanned; an empty prefix matches any text.
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

// The message texts of a handle's records, read independently of odbc_error.
std::vector<std::wstring> diagnosticRecords(const Handle& handle) {
    std::vector<std::wstring> records;
    // ODBC numbers diagnostic records from 1; the first number without a record ends the loop.
    for (SQLSMALLINT record = 1;; ++record) {
        // Room for the five characters of a state and its terminator. A message too long for the
        // text buffer comes back cut with SQL_SUCCESS_WITH_INFO, which still counts as success, so
        // the loop goes on.
        SQLCHAR state[6], text[1024];
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRec(handle.getType(), handle.get(), record, state, &native,
                                         text, sizeof text, &length)))
            break;
        records.push_back(tools::toWide(reinterpret_cast<const char*>(text)));
    }
    return records;
}

template <class Backend>
using ConnectionTest = DatabaseTest<Backend>;
TYPED_TEST_SUITE(ConnectionTest, Backends, BackendNames);

TYPED_TEST(ConnectionTest, DriverErrorCarriesAllRecordsJoinedByLineFeeds) {
    Statement statement(*this->connection);
    statement.setText(L"SELECT missingColumn FROM MissingTable");
    try {
        statement.execute(true);
        FAIL() << "no error";
    } catch (const odbc_error& e) {
        // what() holds the program's own message and the source file; the driver's words are kept
        // apart in getDiagnostics. The comparison stops after the file name, so the position that
        // follows may change freely.
        EXPECT_TRUE(startsWith(e.what(), "Невозможно выполнить запрос, [statement.cpp, "))
            << e.what();
        EXPECT_EQ(e.getReturnCode(), SQL_ERROR);
        // The records are still on the handle: the error only read them.
        const auto records = diagnosticRecords(statement.getHandle());
        // Stops the test when there is no record, since back() below must not be called on an
        // empty string.
        ASSERT_GE(records.size(), 1u);
        EXPECT_EQ(e.getDiagnosticsNumber(), SQLINTEGER(records.size()));
        std::wstring joined;
        // The line feed goes before each record but the first: "a" and "b" give "a\nb", with none
        // at the end.
        for (const auto& record : records) joined += (joined.empty() ? L"" : L"\n") + record;
        EXPECT_EQ(e.getDiagnostics(), joined);
        // Fits both missingColumn and MissingTable, also when the server folds names to lower
        // case, so it does not matter which of the two the driver reports.
        EXPECT_NE(e.getDiagnostics().find(L"issing"), std::wstring::npos) << e.getDiagnostics();
        EXPECT_NE(e.getDiagnostics().back(), L'\n');
    }
}

TYPED_TEST(ConnectionTest, ErrorsWithoutRecordsAndUnreadableDiagnostics) {
    Statement statement(*this->connection);  // a handle with no records
    const odbc_error quiet(statement.getHandle(), "text");
    EXPECT_EQ(quiet.getDiagnosticsNumber(), 0);
    EXPECT_EQ(quiet.getDiagnostics(), L"");
    EXPECT_STREQ(quiet.what(), "text");

    // Here reading the records fails in itself. The constructor does not throw for that: it puts
    // the failure into the diagnostics text and leaves the count at 0.
    const odbc_error unreadable(Handle::null(), "text");
    EXPECT_EQ(unreadable.getDiagnosticsNumber(), 0);
    EXPECT_EQ(unreadable.getDiagnostics().rfind(L"Не могу получить диагностику, [odbc_error.cpp, ", 0),
              0u)
        << tools::toNarrow(unreadable.getDiagnostics());

    // Errors get copied, for instance when errorOf returns one from its handler, so a copy must
    // keep the message.
    const odbc_error copy = quiet;
    EXPECT_STREQ(copy.what(), "text");
}

TYPED_TEST(ConnectionTest, FailedConnectionReportsTheDriverAndStaysDisconnected) {
    // The folder exists but holds no data source file, so it is the connecting that fails.
    const fs::path empty = this->scratch / "empty";
    fs::create_directories(empty);
    Connection connection(fileDataSourceConnectionString(empty.wstring() + L"/"));
    try {
        connection.connect();
        FAIL() << "connected without a data source";
    } catch (const odbc_error& e) {
        EXPECT_TRUE(startsWith(e.what(), "Не удается установить соединение, [connection.cpp, "));
        EXPECT_FALSE(e.getDiagnostics().empty());
    }
    EXPECT_FALSE(connection.isConnected());
}

TYPED_TEST(ConnectionTest, PendingChangesOfADestroyedConnectionAreRolledBack) {
    this->run(L"CREATE TABLE Item (id INTEGER NOT NULL, PRIMARY KEY(id))");
    {
        auto writer = this->openConnection();
        TestFixture::run(*writer, L"INSERT INTO Item (id) VALUES (1)");  // committed
        Statement pending(*writer);
        pending.setText(L"INSERT INTO Item (id) VALUES (2)");
        // Not committed. At the end of the block pending is destroyed before writer, whose
        // destructor then finds the insert still open; the reader must count 1 row, not 2.
        pending.execute(true);
    }
    auto reader = this->openConnection();
    EXPECT_EQ(TestFixture::countRows(*reader, L"Item"), 1);
}

// A rollback that fails in the destructor is logged, once, and the
// disconnection is not attempted. Only a server can drop a connection under
// its client: SQLite's rollback does not fail.
TYPED_TEST(ConnectionTest, FailedRollbackOfADestroyedConnectionIsLoggedOnce) {
    if (std::string(TypeParam::name) != "PostgreSQL")
        GTEST_SKIP() << "an embedded database cannot lose its connection";
    this->run(L"CREATE TABLE Item (id INTEGER NOT NULL, PRIMARY KEY(id))");
    auto writer = this->openConnection();
    Statement pending(*writer);
    pending.setText(L"INSERT INTO Item (id) VALUES (1)");
    // Leaves an uncommitted change on writer, so that its destructor has something to roll back.
    pending.execute(true);
    {
        Recordset server(L"", *writer);
        // Asked on writer itself, because the function gives the process of the session that calls
        // it.
        server.executeQuery(L"SELECT pg_backend_pid() AS pid");
        ASSERT_TRUE(server.fetch());
        const std::wstring pid = server.getColumnByName(L"pid")->holder->getAsString();
        Statement terminate(*this->connection);
        terminate.setText(L"SELECT pg_terminate_backend(" + pid + L")");
        terminate.execute(true);
        // Ends the transaction that the select opened on the fixture's connection; the terminated
        // process does not come back with it.
        this->connection->rollback();
    }
    // Started after the recordset and the terminating statement are gone, so that only the
    // destruction of writer is watched.
    const LogWatch log;
    writer.reset();
    const auto lines = log.lines();
    ASSERT_FALSE(lines.empty());
    const std::wstring first = L"Исключение в деструкторе: Невозможно откатить изменения, [connection.cpp, ";
    EXPECT_EQ(lines[0].rfind(first, 0), 0u) << tools::toNarrow(lines[0]);
    EXPECT_NE(lines[0].find(L"], диагностика "), std::wstring::npos) << tools::toNarrow(lines[0]);
    int rollbacks = 0;
    for (const auto& line : lines) {
        // The comparison adds 1 for a matching line and 0 for another.
        rollbacks += line.find(L"Невозможно откатить изменения") != std::wstring::npos;
        EXPECT_EQ(line.find(L"Не удается разорвать соединение"), std::wstring::npos)
            << tools::toNarrow(line);
    }
    EXPECT_EQ(rollbacks, 1);
    auto reader = this->openConnection();
    EXPECT_EQ(TestFixture::countRows(*reader, L"Item"), 0);
}

TYPED_TEST(ConnectionTest, AttributesSetBeforeConnectTakeEffect) {
    this->run(L"CREATE TABLE Item (id INTEGER NOT NULL, PRIMARY KEY(id))");
    {
        auto writer = this->openConnection(true);  // auto-commit
        Statement statement(*writer);
        statement.setText(L"INSERT INTO Item (id) VALUES (1)");
        // No commit follows. Had the auto-commit setting not taken effect, the destructor would
        // roll the insert back and the reader would count 0.
        statement.execute(true);
    }
    auto reader = this->openConnection();
    EXPECT_EQ(TestFixture::countRows(*reader, L"Item"), 1);
}

TYPED_TEST(ConnectionTest, ConnectingAndClosingWriteNoLogLine) {
    const LogWatch log;
    {
        // Never connected, so its destructor has no session to roll back or close and must stay
        // silent about it.
        Connection never(fileDataSourceConnectionString(this->folderText()));
        auto connected = this->openConnection();
        connected->commit();
        connected->rollback();
    }
    EXPECT_TRUE(log.lines().empty());
}

// A folder name cannot add attributes to the connection string.
TYPED_TEST(ConnectionTest, FolderWithSeparatorsAndBracesConnects) {
    const fs::path odd = this->scratch / "prog;DRIVER=none;x}y{";
    fs::create_directories(odd);
    this->backend.writeDsn(odd);
    // Inside the braces a semicolon stays as it is and a closing brace is doubled, so b}c becomes
    // b}}c. The file name follows the folder text directly, which is why callers end the folder
    // with a slash.
    EXPECT_EQ(fileDataSourceConnectionString(L"/a;b}c/"), L"FILEDSN={/a;b}}c/Tavrin.dsn};Protocol=7.4-1;");
    Connection connection(fileDataSourceConnectionString(odd.wstring() + L"/"));
    connection.connect();
    EXPECT_TRUE(connection.isConnected());
}

// psqlODBC aborts the whole transaction after a failed statement: the caller
// rolls back and starts again, and the connection stays usable.
TYPED_TEST(ConnectionTest, RollbackAfterAFailedStatementLeavesTheConnectionUsable) {
    this->run(L"CREATE TABLE Item (id INTEGER NOT NULL, PRIMARY KEY(id))");
    this->run(L"INSERT INTO Item (id) VALUES (1)");
    Statement statement(*this->connection);
    statement.setText(L"INSERT INTO Item (id) VALUES (1)");
    EXPECT_THROW(statement.execute(true), odbc_error);
    // Row 1 is already committed, so only the failed insert is taken back. The same statement
    // object then accepts a new text, and the reader counts rows 1 and 2.
    this->connection->rollback();
    statement.setText(L"INSERT INTO Item (id) VALUES (2)");
    statement.execute(true);
    this->connection->commit();
    auto reader = this->openConnection();
    EXPECT_EQ(TestFixture::countRows(*reader, L"Item"), 2);
}

// Closing a connection frees its statements' handles under them: a
// statement that outlives the closing (a pooled one, one of a connection
// destroyed first) neither uses nor frees its handle again, which by then
// may name a statement made since.
TYPED_TEST(ConnectionTest, AStatementOutlivingItsConnectionLeavesLaterStatementsAlone) {
    if (std::string(TypeParam::name) != "PostgreSQL")
        GTEST_SKIP() << "SQLite's driver refuses to close a connection that still has statements";
    this->run(L"CREATE TABLE Item (id INTEGER NOT NULL, PRIMARY KEY(id))");
    this->run(L"INSERT INTO Item (id) VALUES (7)");
    // A local connection, not the fixture's: it is closed and destroyed here while
    // this->connection stays open.
    auto connection = this->openConnection();
    auto stale = std::make_unique<Recordset>(L"", *connection);
    stale->executeQuery(L"SELECT id FROM Item");
    ASSERT_TRUE(stale->fetch());
    stale->closeCursor();  // idle, as a pooled statement waits
    // The select opened a transaction, and ODBC refuses to disconnect while one is open.
    connection->rollback();
    connection->disconnect();
    connection->connect();
    const LogWatch log;
    // Made on the connection opened again, perhaps at the freed handles' addresses.
    std::vector<std::unique_ptr<Recordset>> later;
    for (int i = 0; i < 8; ++i) later.push_back(std::make_unique<Recordset>(L"", *connection));
    // Destroyed only now that the new statements exist: freeing its old handle again could hit one
    // of them, and the loop below would then fail.
    stale.reset();
    for (auto& recordset : later) {
        recordset->executeQuery(L"SELECT id FROM Item");
        EXPECT_TRUE(recordset->fetch());
        recordset->closeCursor();
    }
    // Cleared before the log is read, so that anything their destructors write is checked too.
    later.clear();
    for (const auto& line : log.lines())
        EXPECT_EQ(line.find(L"Исключение в деструкторе"), std::wstring::npos) << tools::toNarrow(line);
    // A statement of a connection destroyed first goes as quietly.
    auto orphan = std::make_unique<Statement>(*connection);
    // The reverse of the usual order: the statement's destructor runs when its connection object
    // is already gone.
    connection.reset();
    orphan.reset();
}

}  // namespace
}  // namespace qz::odbc::testing
