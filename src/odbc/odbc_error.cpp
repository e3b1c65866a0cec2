#include "odbc/odbc_error.h"

#include <sqlext.h>

#include <atomic>

#include "odbc/handle.h"
#include "tools/errors.h"
#include "tools/logger.h"
#include "tools/text.h"

namespace qz::odbc {
namespace {

std::wstring unreadableDiagnosticsText() {
    return tools::translate(L"Не могу получить диагностику") + L", " +
           tools::toWide(tools::locationText(__FILE__, __LINE__));
}

std::atomic<bool> connectionLostFlag{false};

// The connection under a connection or statement handle; none for the environment.
SQLHANDLE connectionOf(const Handle& handle) {
    switch (handle.getType()) {
        case SQL_HANDLE_DBC: return handle.get();
        case SQL_HANDLE_STMT: return handle.getParent();
        default: return SQL_NULL_HANDLE;
    }
}

// SQLite's result code of a violated constraint (SQLITE_CONSTRAINT; the
// extended codes keep it in their low byte).
constexpr SQLINTEGER sqliteConstraint = 19;
// Its extended codes of a primary key or a unique index violated, which a
// driver may pass on; one that passes the primary code alone says so in
// the message.
constexpr SQLINTEGER sqliteConstraintPrimaryKey = sqliteConstraint | (6 << 8);
constexpr SQLINTEGER sqliteConstraintUnique = sqliteConstraint | (8 << 8);
constexpr const wchar_t* sqliteUniqueFailure = L"UNIQUE constraint failed";
// Its codes of a database file that another connection holds
// (SQLITE_BUSY, SQLITE_LOCKED).
constexpr SQLINTEGER sqliteBusy = 5;
constexpr SQLINTEGER sqliteLocked = 6;

bool isSqlite(SQLHANDLE connection) {
    if (connection == SQL_NULL_HANDLE) return false;
    SQLCHAR name[64] = {};
    SQLSMALLINT length = 0;
    const SQLRETURN result =
        SQLGetInfo(connection, SQL_DBMS_NAME, name, sizeof name, &length);
    name[sizeof name - 1] = 0;
    return SQL_SUCCEEDED(result) && std::string(reinterpret_cast<const char*>(name)) == "SQLite";
}

}  // namespace

bool isIntegrityViolationState(const std::string& state) {
    return state.size() == 5 && state.compare(0, 2, "23") == 0;
}

bool isUniqueViolationState(const std::string& state) { return state == "23505"; }

bool isConcurrencyConflictState(const std::string& state) {
    return state == "40001" || state == "40P01" || state == "55P03";
}

bool isStatementCancelledState(const std::string& state) { return state == "57014"; }

bool reportsDead(SQLHANDLE connection) {
    if (connection == SQL_NULL_HANDLE) return false;
    SQLUINTEGER dead = SQL_CD_FALSE;
    const SQLRETURN result = SQLGetConnectAttr(connection, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr);
    return SQL_SUCCEEDED(result) && dead == SQL_CD_TRUE;
}

bool isConnectionLostState(const std::string& state) {
    if (state.size() != 5) return false;
    return state.compare(0, 2, "08") == 0 ||
           (state.compare(0, 4, "57P0") == 0 && state[4] >= '1' && state[4] <= '5');
}

bool isConnectionGoneMessage(const std::wstring& message) {
    // libpq's texts, in English and as its Russian catalogue words them: the
    // program takes on the desktop's locale, and libpq speaks its language.
    static const wchar_t* const gone[] = {
        L"server closed the connection unexpectedly", L"сервер неожиданно закрыл соединение",
        L"no connection to the server",               L"нет соединения с сервером",
        L"could not receive data from server",        L"не удалось получить данные с сервера",
        L"could not send data to server",             L"не удалось передать данные серверу",
        L"SSL SYSCALL error: EOF detected",           L"ошибка SSL SYSCALL: конец файла (EOF)",
        L"connection to server was lost",  // untranslated
    };
    for (const wchar_t* words : gone)
        if (message.find(words) != std::wstring::npos) return true;
    return false;
}

bool wasConnectionLost() { return connectionLostFlag.load(); }
void clearConnectionLost() { connectionLostFlag.store(false); }

odbc_error::odbc_error(const Handle& handle, const std::string& text)
    : std::runtime_error(text) {
    readDiagnostics(handle);
    bool sqliteConstraintCode = false;
    bool sqliteUniqueCode = false;
    bool sqliteBusyCode = false;
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (isConnectionLostState(states_[i])) connectionLost_ = true;
        if (isIntegrityViolationState(states_[i])) integrityViolation_ = true;
        if (isUniqueViolationState(states_[i])) uniqueViolation_ = true;
        if (isConcurrencyConflictState(states_[i])) concurrencyConflict_ = true;
        if (isStatementCancelledState(states_[i])) statementCancelled_ = true;
        if (states_[i] != "HY000") continue;
        const SQLINTEGER primaryCode = nativeErrors_[i] & 0xFF;
        if (primaryCode == sqliteConstraint) {
            sqliteConstraintCode = true;
            if (nativeErrors_[i] == sqliteConstraintPrimaryKey || nativeErrors_[i] == sqliteConstraintUnique ||
                messages_[i].find(sqliteUniqueFailure) != std::wstring::npos)
                sqliteUniqueCode = true;
        }
        if (primaryCode == sqliteBusy || primaryCode == sqliteLocked) sqliteBusyCode = true;
    }
    // Asked only after the records are read, as below, and only then: other
    // drivers' native codes mean other things.
    if ((!integrityViolation_ && sqliteConstraintCode) || (!concurrencyConflict_ && sqliteBusyCode)) {
        const bool sqlite = isSqlite(connectionOf(handle));
        integrityViolation_ = integrityViolation_ || (sqlite && sqliteConstraintCode);
        uniqueViolation_ = uniqueViolation_ || (sqlite && sqliteUniqueCode);
        concurrencyConflict_ = concurrencyConflict_ || (sqlite && sqliteBusyCode);
    }
    // A driver may fail with a general state (psqlODBC's first failure after
    // the server closed the socket is HY000) and only then know the
    // connection dead: asking it does not depend on the messages' language.
    // Asked only after the records are read: the question resets them.
    if (!connectionLost_ && returnCode_ != 0) connectionLost_ = reportsDead(connectionOf(handle));
    // A driver that has not marked it dead may still have passed the
    // client library's words on.
    if (!connectionLost_ && isConnectionGoneMessage(diagnostics_)) connectionLost_ = true;
    if (connectionLost_) connectionLostFlag.store(true);
}

odbc_error odbc_error::connectionLostAfter(const Handle& handle, const std::string& text) {
    odbc_error error(handle, text);
    error.connectionLost_ = true;
    connectionLostFlag.store(true);
    return error;
}

odbc_error odbc_error::asConcurrencyConflict() const {
    odbc_error error(*this);
    error.concurrencyConflict_ = true;
    return error;
}

void odbc_error::readDiagnostics(const Handle& handle) {
    const SQLSMALLINT type = handle.getType();
    SQLHANDLE native = handle.get();
    SQLSMALLINT length = 0;

    SQLINTEGER number = 0;
    if (!SQL_SUCCEEDED(SQLGetDiagField(type, native, 0, SQL_DIAG_NUMBER, &number,
                                       sizeof number, &length))) {
        diagnostics_ = unreadableDiagnosticsText();
        return;
    }
    diagnosticsNumber_ = number;

    SQLRETURN code = 0;
    if (!SQL_SUCCEEDED(SQLGetDiagField(type, native, 0, SQL_DIAG_RETURNCODE, &code,
                                       sizeof code, &length))) {
        diagnostics_ = unreadableDiagnosticsText();
        return;
    }
    returnCode_ = code;

    for (SQLINTEGER record = 1; record <= diagnosticsNumber_; ++record) {
        SQLCHAR buffer[1024] = {};
        length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagField(type, native, static_cast<SQLSMALLINT>(record),
                                           SQL_DIAG_MESSAGE_TEXT, buffer, sizeof buffer,
                                           &length))) {
            diagnostics_ += unreadableDiagnosticsText();
            return;
        }
        buffer[sizeof buffer - 1] = 0;
        if (!diagnostics_.empty()) diagnostics_ += L'\n';
        messages_.push_back(tools::toWide(reinterpret_cast<const char*>(buffer)));
        diagnostics_ += messages_.back();

        SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        if (!SQL_SUCCEEDED(SQLGetDiagField(type, native, static_cast<SQLSMALLINT>(record),
                                           SQL_DIAG_SQLSTATE, state, sizeof state, &length)))
            state[0] = 0;
        state[SQL_SQLSTATE_SIZE] = 0;
        states_.emplace_back(reinterpret_cast<const char*>(state));

        SQLINTEGER nativeError = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagField(type, native, static_cast<SQLSMALLINT>(record),
                                           SQL_DIAG_NATIVE, &nativeError, sizeof nativeError,
                                           &length)))
            nativeError = 0;
        nativeErrors_.push_back(nativeError);
    }
}

std::wstring odbc_error::getDriverText() const {
    return diagnostics_.empty() ? tools::toWide(what()) : diagnostics_;
}

void checkResult(SQLRETURN result, const Handle& handle, const wchar_t* message,
                 const char* file, int line) {
    if (SQL_SUCCEEDED(result)) return;
    throw odbc_error(handle, tools::makeErrorText(tools::formatMessage(message), file, line));
}

void logDestructorException(const char* file, int line) noexcept {
    try {
        try {
            throw;
        } catch (const odbc_error& e) {
            tools::Logger::instance().log(
                tools::formatMessage(L"Исключение в деструкторе: %1%, диагностика %2%",
                                     tools::toWide(e.what()), e.getDiagnostics()) +
                L", " + tools::toWide(tools::locationText(file, line)));
        }
    } catch (...) {
        tools::logSwallowed(tools::toWide(tools::locationText(file, line)),
                            std::current_exception());
    }
}

}  // namespace qz::odbc
