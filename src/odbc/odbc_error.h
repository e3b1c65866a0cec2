#pragma once
// The database exception and the one checker that every ODBC call goes through.
#include <sql.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace qz::odbc {

class Handle;

class odbc_error : public std::runtime_error {
public:
    // text: the finished narrow error text. Reads the diagnostic records of
    // handle at once; the handle is not kept.
    odbc_error(const Handle& handle, const std::string& text);
    // A lost connection that no failed call reported (a driver that ended a
    // transaction with success after its connection broke): the work's
    // outcome is unknown. Sets the process-wide flag as the others do.
    static odbc_error connectionLostAfter(const Handle& handle, const std::string& text);

    SQLRETURN getReturnCode() const { return returnCode_; }
    SQLINTEGER getDiagnosticsNumber() const { return diagnosticsNumber_; }
    // The message texts of all diagnostic records, one per line.
    const std::wstring& getDiagnostics() const { return diagnostics_; }
    // The SQLSTATE of each record read, in the records' order ("" where the
    // driver gave none).
    const std::vector<std::string>& getStates() const { return states_; }
    // Whether the connection under the failed call is gone (the server went
    // away or ended the session): a state of class 08 or 57P0x, the
    // connection reporting itself dead after the failure, or a message of
    // the client library that says so. The work can be
    // repeated only on a connection opened anew.
    bool isConnectionLost() const { return connectionLost_; }
    // Whether the database refused the statement for a constraint on the
    // data (a key that other rows still refer to, a duplicate, a missing
    // value): a state of class 23, or SQLite's constraint code, which its
    // driver reports under the general state HY000.
    bool isIntegrityViolation() const { return integrityViolation_; }
    // Whether that constraint was a unique key's: a row of the same key is
    // stored already (state 23505, or SQLite's "UNIQUE constraint failed").
    bool isUniqueViolation() const { return uniqueViolation_; }
    // Whether the database gave the work up because another transaction
    // held what it needed at the same time: a deadlock or a serialization
    // failure (states 40P01, 40001), or SQLite's busy or locked database,
    // which its driver reports under the general state HY000. The same work
    // run once more usually goes through.
    bool isConcurrencyConflict() const { return concurrencyConflict_; }
    // Whether the server cancelled the statement (state 57014): its
    // statement_timeout ran out, or someone asked for the cancel. Only who
    // set the limit can tell what the statement spent its time on.
    bool isStatementCancelled() const { return statementCancelled_; }
    // The same error, counted as a concurrency conflict: a statement that
    // its caller's own limit stopped while it waited for other
    // transactions' locks.
    odbc_error asConcurrencyConflict() const;
    // The driver's own words: the diagnostics, or the message when the
    // driver gave no records.
    std::wstring getDriverText() const;

private:
    void readDiagnostics(const Handle& handle);

    SQLRETURN returnCode_ = 0;
    SQLINTEGER diagnosticsNumber_ = 0;
    std::wstring diagnostics_;
    std::vector<std::string> states_;
    std::vector<SQLINTEGER> nativeErrors_;
    std::vector<std::wstring> messages_;  // of each record read
    bool connectionLost_ = false;
    bool integrityViolation_ = false;
    bool uniqueViolation_ = false;
    bool concurrencyConflict_ = false;
    bool statementCancelled_ = false;
};

// What the user is told of a lost connection, before the driver's words.
inline constexpr const wchar_t* connectionLostText =
    L"Соединение с базой данных потеряно. Действие можно повторить, когда сервер базы данных "
    L"снова будет доступен.";

// Whether a SQLSTATE tells of a lost connection: class 08 (connection
// exception) or 57P01 to 57P05 (the server shut down or ended the session).
bool isConnectionLostState(const std::string& state);

// Whether a driver's message tells of a connection gone: the client
// library's words, in English or in Russian (it speaks the language of the
// desktop's locale), for a server that closed the socket or could not be
// reached any more. The words count whatever state their record carries
// (psqlODBC passes them on as the general HY000, for one while it prepares
// a statement's parameters); an error is asked for them only when none of
// its states told of the loss and the driver has not marked the connection
// dead.
bool isConnectionGoneMessage(const std::wstring& message);

// Whether a SQLSTATE tells of an integrity constraint violation (class 23).
bool isIntegrityViolationState(const std::string& state);

// Whether a SQLSTATE tells of a unique key violated (23505).
bool isUniqueViolationState(const std::string& state);

// Whether a SQLSTATE tells of a transaction given up for another one running
// at the same time: 40001 (serialization failure), 40P01 (deadlock) or
// 55P03 (a lock not granted within the connection's lock wait limit).
bool isConcurrencyConflictState(const std::string& state);

// Whether a SQLSTATE tells of a statement the server cancelled: 57014 (a
// statement time limit ran out, or a cancel was asked). No conflict by
// itself: the statement may have been slow of its own work.
bool isStatementCancelledState(const std::string& state);

// Whether the driver holds the connection under this native connection
// handle for dead (SQL_ATTR_CONNECTION_DEAD); false for none. SQLite answers
// false for an open database.
bool reportsDead(SQLHANDLE connection);

// Set by every odbc_error that finds its connection lost, on any thread;
// cleared by whoever has opened the connections anew.
bool wasConnectionLost();
void clearConnectionLost();

// SQL_SUCCESS and SQL_SUCCESS_WITH_INFO pass silently; any other result throws
// odbc_error with the translated message, its location and the diagnostics of handle.
void checkResult(SQLRETURN result, const Handle& handle, const wchar_t* message,
                 const char* file, int line);

// For use inside a destructor's catch block: logs the exception being handled
// (an odbc_error with its diagnostics) and swallows it.
void logDestructorException(const char* file, int line) noexcept;

}  // namespace qz::odbc

#define QZ_ODBC_CHECK(call, handle, message) \
    ::qz::odbc::checkResult((call), (handle), (message), __FILE__, __LINE__)
