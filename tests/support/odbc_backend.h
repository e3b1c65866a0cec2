#pragma once
// Database tests are written once and run on every backend: each backend is
// a thin description that makes a fresh database and writes the "Tavrin.dsn"
// that names it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "odbc/connection.h"
#include "odbc/recordset.h"

namespace qz::odbc::testing {

namespace fs = std::filesystem;

// SQLite through the SQLite3 ODBC driver, a database file per test.
struct SqliteBackend {
    static constexpr const char* name = "SQLite";
    // Empty when the backend can run; otherwise why not (a failure, or a skip).
    static std::string unavailable(bool& skip);
    void createDatabase(const fs::path& scratch);
    void writeDsn(const fs::path& folder) const;
    void dropDatabase() {}
    // The type names that getTypeName gives.
    static std::map<SQLSMALLINT, std::wstring> typeNames();

    fs::path databaseFile;
};

// PostgreSQL through psqlODBC on the cluster that scripts/test.sh starts,
// a database per test.
struct PostgresBackend {
    static constexpr const char* name = "PostgreSQL";
    static std::string unavailable(bool& skip);
    void createDatabase(const fs::path& scratch);
    void writeDsn(const fs::path& folder) const;
    // The same data source reached through the server socket in socketFolder
    // (a relay's) instead of the cluster's.
    void writeDsnThrough(const fs::path& folder, const fs::path& socketFolder) const;
    // The same data source under another login of the cluster.
    void writeDsnAs(const fs::path& folder, const std::string& user) const;
    void dropDatabase();
    // Runs one statement in auto-commit mode on the cluster's maintenance
    // database as the cluster's superuser (roles belong to the cluster).
    static void administer(const std::wstring& text);
    static std::map<SQLSMALLINT, std::wstring> typeNames();

    std::string database;
};

// Writes "[ODBC]" and the lines to folder/Tavrin.dsn.
void writeDsnFile(const fs::path& folder, const std::vector<std::string>& lines);

// The log lines that appear after construction, without their time prefix.
// Every test process logs into a private working folder.
class LogWatch {
public:
    LogWatch();
    std::vector<std::wstring> lines() const;
    std::vector<std::wstring> statementLines() const;  // "getBoundText() = ..."

private:
    std::uintmax_t start_;
};

// The statements of the log that begin with start ("INSERT", "UPDATE", ...),
// without their "getBoundText() = " prefix.
std::vector<std::wstring> statementsStartingWith(const LogWatch& log, const std::wstring& start);

// The statements of the log that create, alter or drop anything.
std::vector<std::wstring> structureChanges(const LogWatch& log);

// The folder of the calling test (removed by the fixture).
fs::path makeScratchFolder();

// A connection to the data source of the program folder (ending in '/'), in
// manual-commit mode at READ COMMITTED unless autoCommit, as the program
// opens its data.
std::unique_ptr<Connection> openDataSource(const std::wstring& folder, bool autoCommit = false);

// Runs a text directly on a connection and commits it.
void runCommitted(Connection& on, const std::wstring& text);

template <class Backend>
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        bool skip = false;
        const std::string why = Backend::unavailable(skip);
        if (!why.empty()) {
            if (skip) GTEST_SKIP() << why;
            FAIL() << why;
        }
        scratch = makeScratchFolder();
        backend.createDatabase(scratch);
        backend.writeDsn(scratch);
        connection = openConnection();
    }

    void TearDown() override {
        connection.reset();
        if (!scratch.empty()) {
            backend.dropDatabase();
            std::error_code ignored;
            fs::remove_all(scratch, ignored);
        }
    }

    // A connection in manual-commit mode at READ COMMITTED, as the program opens its data.
    std::unique_ptr<Connection> openConnection(bool autoCommit = false) const {
        return openDataSource(folderText(), autoCommit);
    }

    std::wstring folderText() const { return scratch.wstring() + L"/"; }

    // Runs a text directly on the test connection and commits it.
    void run(const std::wstring& text) { run(*connection, text); }
    static void run(Connection& on, const std::wstring& text) { runCommitted(on, text); }

    // COUNT(*) of a table, seen from a connection.
    static int countRows(Connection& on, const std::wstring& table) {
        Recordset rs(L"", on);
        rs.executeQuery(L"SELECT COUNT(*) AS rowCount FROM " + table);
        EXPECT_TRUE(rs.fetch());
        const auto& holder = rs.getColumnByName(L"rowCount")->holder;
        return static_cast<int>(std::stoi(holder->getAsString()));
    }

    Backend backend;
    fs::path scratch;
    std::unique_ptr<Connection> connection;
};

using Backends = ::testing::Types<SqliteBackend, PostgresBackend>;

struct BackendNames {
    template <class T>
    static std::string GetName(int) {
        return T::name;
    }
};

}  // namespace qz::odbc::testing
