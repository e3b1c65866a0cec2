/*
 * Asks the driver about the connection, a finished statement and the database's tables, columns
 * and indexes. The catalogue questions share one path: a Statement made for the question supplies
 * the handle, CatalogueSchema the schema argument, the catalogue call opens a result, and
 * fetchCatalogue walks it while a lambda reads the columns it needs. hasTable and getColumnSizes
 * start from getTableNames to match a name in any case, while getIndexes takes the name as given.
 */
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
    // A name longer than the buffer arrives cut; the zero here makes sure the conversion below
    // finds an end.
    name[sizeof name - 1] = 0;
    return tools::toWide(reinterpret_cast<const char*>(name));
}

bool isAutoCommit(const Connection& connection) {
    const Handle& handle = connection.getHandle();
    // Set beforehand because a driver may write only 32 bits of the value, leaving the rest of a
    // 64-bit SQLULEN as it was.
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
    // ODBC gives -1 when the count is not available, and the caller receives it unchanged.
    return count;
}

namespace {

// Fetches every row of the catalogue result on the statement, handing each
// to row, then closes the cursor.
template <class Row>
void fetchCatalogue(const Handle& handle, Row row) {
    for (;;) {
        const SQLRETURN result = SQLFetch(handle.get());
        // Tested before the check, because SQL_NO_DATA is not a success code and the normal end of
        // the rows would be thrown as an error.
        if (result == SQL_NO_DATA) break;
        QZ_ODBC_CHECK(result, handle, L"Невозможно получить строку");
        row();
    }
    QZ_ODBC_CHECK(SQLFreeStmt(handle.get(), SQL_CLOSE), handle, L"Не могу закрыть курсор");
}

// The text of a catalogue column of the current row; empty for a null.
std::wstring catalogueText(const Handle& handle, SQLUSMALLINT column) {
    SQLCHAR text[512] = {};
    SQLLEN length = 0;
    QZ_ODBC_CHECK(SQLGetData(handle.get(), column, SQL_C_CHAR, text, sizeof text, &length), handle,
                  L"Невозможно получить имя таблицы");
    text[sizeof text - 1] = 0;
    return length == SQL_NULL_DATA ? std::wstring() : tools::toWide(reinterpret_cast<const char*>(text));
}

}  // namespace

// With pattern set, app_1 becomes app\_1, since a bare underscore matches any one character;
// without it the name is passed on unchanged.
CatalogueSchema::CatalogueSchema(const Connection& connection, bool pattern)
    : given_(!connection.catalogueSchema.empty()) {
    for (const char c : tools::toNarrow(connection.catalogueSchema)) {
        // The search pattern escape of the supported drivers.
        if (pattern && (c == '_' || c == '%' || c == '\\')) text_ += '\\';
        text_ += c;
    }
}

// The pointer leads into text_, so this object has to live until the catalogue call returns. A
// null pointer with length 0 leaves the schema unrestricted.
SQLCHAR* CatalogueSchema::text() { return given_ ? reinterpret_cast<SQLCHAR*>(text_.data()) : nullptr; }

SQLSMALLINT CatalogueSchema::length() const { return given_ ? SQL_NTS : 0; }

std::vector<std::wstring> getTableNames(Connection& connection) {
    Statement statement(connection);
    const Handle& handle = statement.getHandle();
    // Limits the list to ordinary tables: views and system tables have other type names.
    SQLCHAR type[] = "TABLE";
    CatalogueSchema schema(connection, true);
    QZ_ODBC_CHECK(SQLTables(handle.get(), nullptr, 0, schema.text(), schema.length(), nullptr, 0, type, SQL_NTS),
                  handle, L"Не могу получить список таблиц");
    std::vector<std::wstring> names;
    // Column 3 of the catalogue is TABLE_NAME.
    fetchCatalogue(handle, [&] {
        std::wstring name = catalogueText(handle, 3);
        if (!name.empty()) names.push_back(std::move(name));
    });
    return names;
}

bool hasTable(Connection& connection, const std::wstring& table) {
    const std::wstring wanted = tools::toUpper(table);
    for (const std::wstring& name : getTableNames(connection))
        if (tools::toUpper(name) == wanted) return true;
    return false;
}

std::map<std::wstring, SQLLEN> getColumnSizes(Connection& connection, const std::wstring& table) {
    std::wstring stored;
    // The stored spelling is looked up first because the catalogue call below is given that
    // spelling. Should several names differ only in case, the last one listed is taken.
    for (const std::wstring& name : getTableNames(connection))
        if (tools::toUpper(name) == tools::toUpper(table)) stored = name;
    std::map<std::wstring, SQLLEN> sizes;
    if (stored.empty()) return sizes;
    Statement statement(connection);
    const Handle& handle = statement.getHandle();
    std::string name = tools::toNarrow(stored);
    CatalogueSchema schema(connection, true);
    QZ_ODBC_CHECK(SQLColumns(handle.get(), nullptr, 0, schema.text(), schema.length(),
                             reinterpret_cast<SQLCHAR*>(name.data()), SQL_NTS, nullptr, 0),
                  handle, L"Не могу получить список столбцов");
    // Columns 4 and 7 of the catalogue are COLUMN_NAME and COLUMN_SIZE.
    fetchCatalogue(handle, [&] {
        // Read in the order of the columns, as some drivers require.
        const std::wstring column = tools::toUpper(catalogueText(handle, 4));
        SQLINTEGER size = 0;
        SQLLEN length = 0;
        QZ_ODBC_CHECK(SQLGetData(handle.get(), 7, SQL_C_SLONG, &size, sizeof size, &length), handle,
                      L"Невозможно получить размер столбца");
        // A column without a size stays in the map with 0, so its presence still tells that the
        // column exists. A column name of width 40 is kept as NAME with 40.
        sizes[column] = length == SQL_NULL_DATA ? 0 : size;
    });
    return sizes;
}

std::map<std::wstring, std::vector<std::wstring>> getIndexes(Connection& connection, const std::wstring& table) {
    Statement statement(connection);
    const Handle& handle = statement.getHandle();
    std::string name = tools::toNarrow(table);
    // SQLStatistics takes the schema as a plain name, not a search pattern, so an escape would
    // become part of the name.
    CatalogueSchema schema(connection, false);
    // SQL_QUICK: the catalogue's figures as they stand, no pass over the table.
    QZ_ODBC_CHECK(SQLStatistics(handle.get(), nullptr, 0, schema.text(), schema.length(),
                                reinterpret_cast<SQLCHAR*>(name.data()), SQL_NTS, SQL_INDEX_ALL, SQL_QUICK),
                  handle, L"Не могу получить список индексов");
    // The inner map sorts by position, whatever order the rows come in: B at 2 followed by A at 1
    // still gives A, B.
    std::map<std::wstring, std::map<SQLSMALLINT, std::wstring>> columns;
    // Columns 6 to 9 of the catalogue are INDEX_NAME, TYPE, ORDINAL_POSITION
    // and COLUMN_NAME; the row of the table's own figures has no index.
    fetchCatalogue(handle, [&] {
        const std::wstring index = catalogueText(handle, 6);
        // The zeros remain when the driver reports a null, as it does for the position in the row
        // of the table's own figures.
        SQLSMALLINT type = 0, position = 0;
        SQLLEN length = 0;
        QZ_ODBC_CHECK(SQLGetData(handle.get(), 7, SQL_C_SSHORT, &type, sizeof type, &length), handle,
                      L"Невозможно получить вид индекса");
        QZ_ODBC_CHECK(SQLGetData(handle.get(), 8, SQL_C_SSHORT, &position, sizeof position, &length), handle,
                      L"Невозможно получить место столбца в индексе");
        const std::wstring column = tools::toUpper(catalogueText(handle, 9));
        // Tested only after columns 6 to 9 are read in ascending order. An index entry without a
        // column name, such as an expression, is left out, and an index made only of those does
        // not appear in the result.
        if (type == SQL_TABLE_STAT || index.empty() || column.empty()) return;
        columns[index][position] = column;
    });
    std::map<std::wstring, std::vector<std::wstring>> indexes;
    for (const auto& [index, byPosition] : columns)
        for (const auto& [position, column] : byPosition) indexes[index].push_back(column);
    return indexes;
}

}  // namespace qz::odbc
