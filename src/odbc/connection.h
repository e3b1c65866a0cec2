#pragma once
// One ODBC connection with its attributes and transaction control.
#include <sql.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "odbc/handle.h"

namespace qz::odbc {

class Connection;

// Told before each statement of a connection runs, with the statement's
// text, while it is installed there (Connection::setStatementHook); the
// statements it runs itself are not told.
class IStatementHook {
public:
    virtual ~IStatementHook() = default;
    virtual void beforeStatement(Connection& connection, const std::wstring& text) = 0;
};

class Connection {
public:
    // Mode 1 (driver connection) on connectionString; not connected yet.
    explicit Connection(const std::wstring& connectionString = std::wstring());
    // Rolls back what is not committed and disconnects; never throws.
    virtual ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Mode 1: SQLDriverConnect without prompt; mode 0: SQLConnect with the
    // data source name, user name and password.
    void connect();
    void setAutoCommit(bool on);
    void setTransactionIsolation(int level);
    void commit();
    void rollback();
    void disconnect();
    bool isConnected() const { return connected_; }
    // Whether a statement ran in manual-commit mode since the last commit or
    // rollback: the driver has begun a transaction on the server then.
    bool isTransactionOpen() const { return transactionOpen_; }
    // Told by each statement before it runs, with the text it sends; tells
    // the hook.
    void noteStatementRun(const std::wstring& text);
    // Null: none. The hook outlives its installation.
    void setStatementHook(IStatementHook* hook) { statementHook_ = hook; }

    // The data source's name for an SQL type, or a fixed name for the common
    // types the data source does not list.
    std::wstring getTypeName(SQLSMALLINT sqlType);

    const Handle& getHandle() const { return handle_; }

    std::wstring dataSourceName;
    std::wstring userName;
    std::wstring password;
    std::wstring connectionString;
    int connectMode = 1;

    // Set while a piece of database work (database_work.h) holds the
    // connection, so that a second one started inside it is refused.
    bool workRunning = false;
    // The statement every write (database_work.h) runs first, before it
    // reads; empty: none. On SQLite it takes the file's write lock. A write
    // that read first would hold the file's read lock while it asks for the
    // write lock; another desktop's write that holds the write lock cannot
    // commit while that read lock stays, so each would wait out its busy
    // timeout for the other. The statement names a table of the database:
    // the program sets it once its tables exist
    // (odbc_persistence::Dialect::lockWritesFirst).
    std::wstring writeLockStatement;
    // The schema that the catalogue calls (driver_info.h) look in: the one
    // the session's statements reach their tables in, which the program pins
    // on PostgreSQL. Empty: the driver's own choice (SQLite has no schemas;
    // psqlODBC lists the tables of every schema but the columns and indexes
    // of the current one only).
    std::wstring catalogueSchema;
    // Work that the opening of the database could not finish because
    // another desktop's write kept it out (an upgrade of the database's
    // structure), made before the next write the user starts on this
    // connection (odbc_persistence::runUserWrite), in order, each in writes
    // of its own. Each gives false when another desktop's write stops it
    // again: it stays, with those after it, for the next write.
    std::vector<std::function<bool()>> workLeftUndone;
    // How long one statement of the session waits for another desktop's
    // lock, as the program set it on PostgreSQL: a write the user started
    // spends at most twice that on all its lock waits there
    // (odbc_persistence/user_write.h). SQLite has no such limit: a statement
    // waits out the data source's busy timeout (the driver does so twice for
    // the statement that takes the file's write lock), and this value only
    // decides whether time is left to run a write once more. Zero: no limit.
    std::chrono::milliseconds lockWaitLimit{0};
    // Commits asked of the data source, refused ones included (a commit whose
    // answer was lost may still have been made): work that asked none has
    // written nothing. Atomic, like the count below: the optimisation
    // worker reads stock on the connection.
    std::atomic<std::uint64_t> commitsAsked{0};
    // Statements made on this connection and not yet destroyed: closing the
    // connection frees their handles under them.
    int liveStatements() const { return *liveStatements_; }
    // Held by each statement, which may outlive the connection.
    const std::shared_ptr<std::atomic<int>>& statementCounter() const { return liveStatements_; }
    // Raised each time the connection is closed, which frees the handles of
    // its statements under them: a statement made before then must not use
    // or free its handle again. Held by each statement, which may outlive
    // the connection.
    const std::shared_ptr<std::atomic<std::uint64_t>>& disconnectionCounter() const { return disconnections_; }

private:
    Handle handle_;
    bool connected_ = false;
    bool autoCommit_ = true;  // ODBC's default
    bool transactionOpen_ = false;
    IStatementHook* statementHook_ = nullptr;
    bool inStatementHook_ = false;
    std::shared_ptr<std::atomic<int>> liveStatements_ = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<std::uint64_t>> disconnections_ = std::make_shared<std::atomic<std::uint64_t>>(0);
};

// "FILEDSN={<folder>Tavrin.dsn};" with the path quoted in braces (a "}" in it
// doubled), so that no folder name can add or change attributes. folder ends
// with a separator.
std::wstring fileDataSourceConnectionString(const std::wstring& folder);

}  // namespace qz::odbc
