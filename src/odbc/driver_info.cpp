#include "odbc/driver_info.h"

#include <sqlext.h>

#include "odbc/connection.h"
#include "odbc/odbc_error.h"
#include "odbc/statement.h"
#include "tools/text.h"

namespace qz::odbc {

std::wstring getDbmsName(const Connection& connection) {
    const Handle& handle = connection.getHandle();
    SQLCHAR name[256] = {};
    SQLSMALLINT length = 0;
    QZ_ODBC_CHECK(SQLGetInfo(handle.get(), SQL_DBMS_NAME, name, sizeof name, &length), handle,
                  L"Не могу получить имя СУБД");
    name[sizeof name - 1] = 0;
    return tools::toWide(reinterpret_cast<const char*>(name));
}

bool isAutoCommit(const Connection& connection) {
    const Handle& handle = connection.getHandle();
    SQLULEN value = SQL_AUTOCOMMIT_ON;
    QZ_ODBC_CHECK(SQLGetConnectAttr(handle.get(), SQL_ATTR_AUTOCOMMIT, &value, 0, nullptr), handle,
                  L"Не могу получить атрибут SQL_ATTR_AUTOCOMMIT");
    return value == SQL_AUTOCOMMIT_ON;
}

SQLLEN getRowCount(const Statement& statement) {
    const Handle& handle = statement.getHandle();
    SQLLEN count = 0;
    QZ_ODBC_CHECK(SQLRowCount(handle.get(), &count), handle,
                  L"Не могу получить число измененных строк");
    return count;
}

std::vector<std::wstring> getTableNames(Connection& connection) {
    Statement statement(connection);
    const Handle& handle = statement.getHandle();
    SQLCHAR type[] = "TABLE";
    QZ_ODBC_CHECK(SQLTables(handle.get(), nullptr, 0, nullptr, 0, nullptr, 0, type, SQL_NTS),
                  handle, L"Не могу получить список таблиц");
    std::vector<std::wstring> names;
    for (;;) {
        const SQLRETURN result = SQLFetch(handle.get());
        if (result == SQL_NO_DATA) break;
        QZ_ODBC_CHECK(result, handle, L"Невозможно получить строку");
        SQLCHAR name[512] = {};
        SQLLEN length = 0;
        // Column 3 of the catalogue is TABLE_NAME.
        QZ_ODBC_CHECK(SQLGetData(handle.get(), 3, SQL_C_CHAR, name, sizeof name, &length), handle,
                      L"Невозможно получить имя таблицы");
        name[sizeof name - 1] = 0;
        if (length != SQL_NULL_DATA)
            names.push_back(tools::toWide(reinterpret_cast<const char*>(name)));
    }
    QZ_ODBC_CHECK(SQLFreeStmt(handle.get(), SQL_CLOSE), handle, L"Не могу закрыть курсор");
    return names;
}

}  // namespace qz::odbc
