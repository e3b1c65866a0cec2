// Connection::getTypeName: the data source's name for an SQL type, asked
// through the type catalogue on every call.
#include <sqlext.h>

#include "odbc/connection.h"
#include "odbc/odbc_error.h"
#include "odbc/recordset.h"
#include "tools/errors.h"

namespace qz::odbc {

std::wstring Connection::getTypeName(SQLSMALLINT sqlType) {
    std::wstring name;
    bool found = false;
    {
        Recordset recordset(L"", *this);
        auto holder =
            std::make_shared<StringDataHolder>(L"TYPE_NAME", domains::StringDomain{0, 127});
        recordset.addColumn(std::make_shared<Column>(holder, true, false));
        const Handle& statement = recordset.selectStatement.getHandle();
        // The catalogue's diagnostics are read from the connection, as the
        // caller sees a failure of the connection's catalogue.
        if (!SQL_SUCCEEDED(SQLGetTypeInfo(statement.get(), sqlType)))
            QZ_ODBC_CHECK(SQL_ERROR, handle_, L"Не могу получить информацию о типе данных");
        recordset.bindColumns();
        if (recordset.fetch()) {
            name = holder->getValue();
            found = true;
        }
    }
    if (found) return name;
    switch (sqlType) {
        case SQL_CHAR: case SQL_WCHAR:
            return L"CHAR";
        case SQL_INTEGER: case SQL_SMALLINT: case SQL_TINYINT: case SQL_BIGINT:
            return L"INTEGER";
        case SQL_DOUBLE:
            return L"DOUBLE PRECISION";
        // SQLite's catalogue lists no REAL type, though it takes the name.
        case SQL_REAL:
            return L"REAL";
        case SQL_VARCHAR: case SQL_WVARCHAR:
            return L"VARCHAR";
        default:
            QZ_ODBC_CHECK(SQL_ERROR, handle_, L"Набор данных о типе данных пуст");
            return std::wstring();
    }
}

}  // namespace qz::odbc
