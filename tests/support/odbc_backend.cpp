/*
 * Keeps each test process in a working folder of its own and gives the backends what they need to
 * make, describe and remove a database. The first call that needs the folder creates it, makes it
 * the current one and points the log there; scratch folders lie inside it, and process exit
 * removes it. A test makes a scratch folder, lets a backend choose its database, writes the data
 * source file and only then connects through that file. Log watches remember a byte position in
 * the shared log and read on from there, and the statement filters work on the lines they return.
 */
#include "support/odbc_backend.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "tools/logger.h"
#include "tools/text.h"

namespace qz::odbc::testing {
namespace {

// An unset variable and an empty one look the same to callers, so a test for empty() covers both.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The process's private working folder, where "qz.log.txt" is written from
// its first use on, so parallel test processes never share a log.
class LogFolder {
public:
    // The process id keeps two running copies of one test program apart, since they share the
    // short name. Program "db" as process 4242 works in "qz_odbc_db_4242".
    LogFolder() {
        path_ = fs::temp_directory_path() / ("qz_odbc_" + std::string(program_invocation_short_name) + "_" + std::to_string(::getpid()));
        fs::create_directories(path_);
        fs::current_path(path_);
        // A case that ran first (a shell's start, say) may have opened the
        // log in the folder the process started in: it moves here.
        tools::Logger::setProcessLogFile((path_ / "qz.log.txt").string());
        tools::Logger::instance();
    }
    // The error_code overload does not throw, so a file that cannot be removed does not end the
    // process from inside a destructor.
    ~LogFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Built on the first call and destroyed at process exit. That first call also changes the current
// folder, so relative paths resolve elsewhere from then on.
const LogFolder& logFolder() {
    static LogFolder folder;
    return folder;
}

// A log that does not exist yet counts as 0 bytes, so a watch begun before the first line sees the
// file from its start.
std::uintmax_t logSize() {
    std::error_code error;
    const auto size = fs::file_size(logFolder().path() / "qz.log.txt", error);
    return error ? 0 : size;
}

}  // namespace

// Opening truncates the file, so writing a second time to the same folder replaces the data source
// instead of adding to it.
void writeDsnFile(const fs::path& folder, const std::vector<std::string>& lines) {
    std::ofstream out(folder / "Tavrin.dsn", std::ios::binary);
    out << "[ODBC]\n";
    for (const auto& line : lines) out << line << "\n";
}

// The folder lies under the process's own, so whatever a test leaves behind goes with that one at
// exit. The counter is atomic, which keeps the names distinct between threads: test1, test2 and so
// on.
fs::path makeScratchFolder() {
    static std::atomic<int> counter{0};
    const fs::path folder = logFolder().path() / ("test" + std::to_string(++counter));
    fs::create_directories(folder);
    return folder;
}

std::unique_ptr<Connection> openDataSource(const std::wstring& folder, bool autoCommit) {
    auto result = std::make_unique<Connection>(fileDataSourceConnectionString(folder));
    result->setAutoCommit(autoCommit);
    result->setTransactionIsolation(SQL_TXN_READ_COMMITTED);
    result->connect();
    return result;
}

// An exception from execute skips the commit and leaves the connection's transaction to the
// caller.
void runCommitted(Connection& on, const std::wstring& text) {
    Statement statement(on);
    statement.setText(text);
    statement.execute(true);
    on.commit();
}

LogWatch::LogWatch() : start_(logSize()) {}

// Reads the file anew on each call, so a later call on the same watch also returns what was logged
// in between. The start is a byte offset, hence the binary mode. A log that cannot be opened gives
// an empty list.
std::vector<std::wstring> LogWatch::lines() const {
    std::ifstream in(logFolder().path() / "qz.log.txt", std::ios::binary);
    in.seekg(static_cast<std::streamoff>(start_));
    std::vector<std::wstring> result;
    // The prefix is 11 characters long: two brackets, eight for the time and a space. "[12:34:56]
    // ready" becomes "ready"; a line shorter than the prefix is kept whole.
    for (std::string line; std::getline(in, line);) {
        // "[hh:mm:ss] " comes first.
        result.push_back(tools::toWide(line.size() >= 11 ? line.substr(11) : line));
    }
    return result;
}

std::vector<std::wstring> LogWatch::statementLines() const {
    std::vector<std::wstring> result;
    for (const auto& line : lines())
        if (line.rfind(L"getBoundText() = ", 0) == 0) result.push_back(line);
    return result;
}

// --- SQLite

std::string SqliteBackend::unavailable(bool&) { return ""; }

// Only chooses the path and creates nothing. It has to come before writeDsn, which copies the path
// into the data source.
void SqliteBackend::createDatabase(const fs::path& scratch) {
    databaseFile = scratch / "tavrin.db";
}

// SQLite enforces foreign keys only on connections that ask for it, which FKSupport does. The
// timeout is in milliseconds: a locked database is waited for up to 10 seconds.
void SqliteBackend::writeDsn(const fs::path& folder) const {
    writeDsnFile(folder, {"Driver=SQLite3", "Database=" + databaseFile.string(), "FKSupport=1",
                          "Timeout=10000"});
}

std::map<SQLSMALLINT, std::wstring> SqliteBackend::typeNames() {
    return {{SQL_VARCHAR, L"varchar"},   {SQL_WVARCHAR, L"VARCHAR"},
            {SQL_INTEGER, L"integer"},   {SQL_SMALLINT, L"smallint"},
            {SQL_DOUBLE, L"double"},     {SQL_REAL, L"REAL"},
            {SQL_LONGVARBINARY, L"longvarbinary"}};
}

// --- PostgreSQL

std::string PostgresBackend::unavailable(bool& skip) {
    // Asked first, so the wish to skip wins even where a cluster is configured.
    if (environment("QZ_SKIP_POSTGRESQL") == "1") {
        skip = true;
        return "QZ_SKIP_POSTGRESQL=1";
    }
    // skip stays as the caller set it, false in the fixture, so a missing cluster fails the test
    // instead of passing unnoticed.
    if (environment("QZ_PG_HOST").empty() || environment("QZ_PG_PORT").empty())
        return "no PostgreSQL cluster: run scripts/test.sh, which starts one and sets "
               "QZ_PG_HOST, QZ_PG_PORT, QZ_PG_USER and QZ_PG_DATABASE (a developer without "
               "PostgreSQL may set QZ_SKIP_POSTGRESQL=1)";
    return "";
}

namespace {

// The client library takes a server name that begins with a slash as the folder of a Unix socket.
// The default arguments read the environment at each call.
std::vector<std::string> postgresLines(const std::string& database,
                                       const std::string& socketFolder = environment("QZ_PG_HOST"),
                                       const std::string& user = environment("QZ_PG_USER")) {
    return {"Driver=PostgreSQL Unicode",
            "Servername=" + socketFolder,
            "Port=" + environment("QZ_PG_PORT"),
            "Database=" + database,
            "Username=" + user};
}

}  // namespace

// PostgreSQL refuses CREATE DATABASE and DROP DATABASE inside a transaction block, hence
// auto-commit. The inner scope closes the connection before its folder is removed. If the
// statement throws, the folder stays until the process's own folder goes.
void PostgresBackend::administer(const std::wstring& text) {
    const fs::path folder = makeScratchFolder();
    writeDsnFile(folder, postgresLines(environment("QZ_PG_DATABASE")));
    {
        Connection admin(fileDataSourceConnectionString(folder.wstring() + L"/"));
        admin.setAutoCommit(true);
        admin.connect();
        Statement statement(admin);
        statement.setText(text);
        statement.execute(true);
    }
    fs::remove_all(folder);
}

// Process 4242 names its second database "qz_4242_2", so parallel processes do not collide on one
// cluster, and the name needs no quoting in SQL. It is stored before the statement runs: after a
// failed CREATE, dropDatabase still tries it, and IF EXISTS makes that harmless.
void PostgresBackend::createDatabase(const fs::path& scratch) {
    static int counter = 0;
    database = "qz_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    administer(L"CREATE DATABASE " + tools::toWide(database));
}

void PostgresBackend::writeDsn(const fs::path& folder) const {
    writeDsnFile(folder, postgresLines(database));
}

// Only the server name differs from writeDsn. The port stays the cluster's, and PostgreSQL clients
// build the socket's file name from it, so the socket in socketFolder must carry the same port
// number.
void PostgresBackend::writeDsnThrough(const fs::path& folder, const fs::path& socketFolder) const {
    writeDsnFile(folder, postgresLines(database, socketFolder.string()));
}

void PostgresBackend::writeDsnAs(const fs::path& folder, const std::string& user) const {
    writeDsnFile(folder, postgresLines(database, environment("QZ_PG_HOST"), user));
}

// FORCE ends sessions still connected to the database, which would otherwise make the drop fail.
// An empty name means that createDatabase was not reached.
void PostgresBackend::dropDatabase() {
    if (database.empty()) return;
    // Reported but not passed on, so the fixture's TearDown goes on to remove the scratch folder.
    try {
        administer(L"DROP DATABASE IF EXISTS " + tools::toWide(database) + L" WITH (FORCE)");
    } catch (const std::exception& e) {
        ADD_FAILURE() << "cannot drop " << database << ": " << e.what();
    }
}

// PostgreSQL has no separate wide character type, so both character codes map to varchar.
std::map<SQLSMALLINT, std::wstring> PostgresBackend::typeNames() {
    return {{SQL_VARCHAR, L"varchar"}, {SQL_WVARCHAR, L"varchar"},
            {SQL_INTEGER, L"int4"},    {SQL_SMALLINT, L"int2"},
            {SQL_DOUBLE, L"float8"},   {SQL_REAL, L"float4"},
            {SQL_LONGVARBINARY, L"bytea"}};
}

// The match is case-sensitive and starts right after the prefix: "INSERT" picks "getBoundText() =
// INSERT INTO t" and returns "INSERT INTO t".
std::vector<std::wstring> statementsStartingWith(const LogWatch& log, const std::wstring& start) {
    const std::wstring prefix = L"getBoundText() = ";
    std::vector<std::wstring> result;
    for (const std::wstring& line : log.statementLines())
        if (line.rfind(prefix + start, 0) == 0) result.push_back(line.substr(prefix.size()));
    return result;
}

// The words may stand anywhere in the line, in upper case and followed by a space. The break adds
// a line once even when it holds two of them.
std::vector<std::wstring> structureChanges(const LogWatch& log) {
    std::vector<std::wstring> result;
    for (const std::wstring& line : log.statementLines())
        for (const wchar_t* change : {L"CREATE ", L"ALTER ", L"DROP "})
            if (line.find(change) != std::wstring::npos) {
                result.push_back(line);
                break;
            }
    return result;
}

}  // namespace qz::odbc::testing
