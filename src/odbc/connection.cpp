#include "odbc/connection.h"

#include <sqlext.h>

#include "odbc/environment.h"
#include "odbc/odbc_error.h"
#include "tools/errors.h"
#include "tools/text.h"

namespace qz::odbc {
namespace {

SQLCHAR* sqlText(std::string& text) { return reinterpret_cast<SQLCHAR*>(text.data()); }

}  // namespace

Connection::Connection(const std::wstring& connectionString)
    : connectionString(connectionString),
      handle_(SQL_HANDLE_DBC, Enviroment::instance().getHandle()) {}

Connection::~Connection() {
    if (!connected_) return;
    try {
        rollback();
        disconnect();
    } catch (...) {
        logDestructorException(__FILE__, __LINE__);
    }
}

void Connection::connect() {
    SQLRETURN result;
    if (connectMode == 1) {
        std::string text = tools::toNarrow(connectionString);
        // The completed string is not used: it may carry the password.
        SQLCHAR completed[1024] = {};
        SQLSMALLINT completedLength = 0;
        result = SQLDriverConnect(handle_.get(), nullptr, sqlText(text), SQL_NTS, completed,
                                  sizeof completed, &completedLength, SQL_DRIVER_NOPROMPT);
    } else {
        std::string name = tools::toNarrow(dataSourceName);
        std::string user = tools::toNarrow(userName);
        std::string secret = tools::toNarrow(password);
        result = SQLConnect(handle_.get(), sqlText(name), SQL_NTS, sqlText(user), SQL_NTS,
                            sqlText(secret), SQL_NTS);
    }
    QZ_ODBC_CHECK(result, handle_, L"Не удается установить соединение");
    connected_ = true;
}

void Connection::noteStatementRun(const std::wstring& text) {
    if (statementHook_ && !inStatementHook_) {
        inStatementHook_ = true;
        struct Leave {
            bool& flag;
            ~Leave() { flag = false; }
        } leave{inStatementHook_};
        statementHook_->beforeStatement(*this, text);
    }
    if (!autoCommit_) transactionOpen_ = true;
}

void Connection::setAutoCommit(bool on) {
    const SQLULEN value = on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
    QZ_ODBC_CHECK(SQLSetConnectAttr(handle_.get(), SQL_ATTR_AUTOCOMMIT,
                                    reinterpret_cast<SQLPOINTER>(value), 0),
                  handle_, L"Не могу установить атрибут SQL_ATTR_AUTOCOMMIT");
    autoCommit_ = on;
    // Turned on, auto-commit commits what is open.
    if (on) transactionOpen_ = false;
}

void Connection::setTransactionIsolation(int level) {
    QZ_ODBC_CHECK(SQLSetConnectAttr(handle_.get(), SQL_ATTR_TXN_ISOLATION,
                                    reinterpret_cast<SQLPOINTER>(static_cast<SQLLEN>(level)),
                                    0),
                  handle_, L"Не могу установить атрибут SQL_ATTR_TXN_ISOLATION");
}

void Connection::commit() {
    ++commitsAsked;
    transactionOpen_ = false;
    QZ_ODBC_CHECK(SQLEndTran(SQL_HANDLE_DBC, handle_.get(), SQL_COMMIT), handle_,
                  L"Невозможно утвердить изменения");
    // psqlODBC whose connection broke before the commit (while it freed a
    // statement, say) sends no COMMIT and still answers success: only a
    // connection alive after the commit has had it confirmed by the server.
    if (reportsDead(handle_.get()))
        throw odbc_error::connectionLostAfter(
            handle_, tools::makeErrorText(tools::formatMessage(L"Сервер не подтвердил утверждение изменений"),
                                          __FILE__, __LINE__));
}

void Connection::rollback() {
    transactionOpen_ = false;
    QZ_ODBC_CHECK(SQLEndTran(SQL_HANDLE_DBC, handle_.get(), SQL_ROLLBACK), handle_,
                  L"Невозможно откатить изменения");
}

void Connection::disconnect() {
    QZ_ODBC_CHECK(SQLDisconnect(handle_.get()), handle_, L"Не удается разорвать соединение");
    connected_ = false;
    transactionOpen_ = false;
    ++*disconnections_;
}

std::wstring fileDataSourceConnectionString(const std::wstring& folder) {
    std::wstring path = folder + L"Tavrin.dsn";
    std::wstring quoted;
    for (wchar_t c : path) {
        quoted += c;
        if (c == L'}') quoted += L'}';
    }
    // The PostgreSQL driver would otherwise put every statement of a
    // transaction behind a savepoint of its own, one more round trip to the
    // server each; the program never goes on after a failed statement, so the
    // driver may roll back the whole transaction instead. Other drivers ignore
    // the keyword.
    return L"FILEDSN={" + quoted + L"};Protocol=7.4-1;";
}

}  // namespace qz::odbc
