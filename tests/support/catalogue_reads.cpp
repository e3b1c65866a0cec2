/*
 * Reads keys and indexes through ODBC catalogue calls and compares them as sets of upper-cased
 * "TABLE.COLUMN" names. catalogueRows turns the result of a call into text, foreignKeyColumns
 * picks the link columns from it, and the other two functions match these against the first column
 * of each index.
 */
#include "support/catalogue_reads.h"

#include <sqlext.h>

#include "odbc/driver_info.h"
#include "odbc/odbc_error.h"
#include "odbc/statement.h"
#include "tools/text.h"

namespace qz::odbc::testing {
namespace {

// ODBC takes names as non-const pointers. The string must outlive the call that uses the result.
SQLCHAR* narrow(std::string& text) { return reinterpret_cast<SQLCHAR*>(text.data()); }

// "TABLE.COLUMN" of each column that columnsOf gives (upper-cased) for each
// table the connection sees.
template <class Columns>
std::set<std::wstring> qualified(Connection& connection, Columns columnsOf) {
    std::set<std::wstring> result;
    for (const std::wstring& table : getTableNames(connection))
        for (const std::wstring& column : columnsOf(table)) result.insert(tools::toUpper(table) + L"." + column);
    return result;
}

}  // namespace

// The statement lives until the function returns, so the handle given to call stays valid for all
// the reading. The column count comes from the result itself, which lets one loop serve different
// catalogue calls.
std::vector<CatalogueRow> catalogueRows(Connection& connection, const std::function<SQLRETURN(SQLHSTMT)>& call) {
    Statement statement(connection);
    const Handle& handle = statement.getHandle();
    QZ_ODBC_CHECK(call(handle.get()), handle, L"catalogue");
    SQLSMALLINT columns = 0;
    QZ_ODBC_CHECK(SQLNumResultCols(handle.get(), &columns), handle, L"catalogue");
    std::vector<CatalogueRow> rows;
    for (;;) {
        const SQLRETURN result = SQLFetch(handle.get());
        // Tested before the check, because the end of the rows is no error.
        if (result == SQL_NO_DATA) break;
        QZ_ODBC_CHECK(result, handle, L"catalogue");
        CatalogueRow row;
        for (SQLUSMALLINT column = 1; column <= columns; ++column) {
            // Holds 511 bytes and the closing zero.
            SQLCHAR text[512] = {};
            SQLLEN length = 0;
            QZ_ODBC_CHECK(SQLGetData(handle.get(), column, SQL_C_CHAR, text, sizeof text, &length), handle,
                          L"catalogue");
            text[sizeof text - 1] = 0;
            row.push_back(length == SQL_NULL_DATA ? std::wstring()
                                                  : tools::toWide(reinterpret_cast<const char*>(text)));
        }
        rows.push_back(row);
    }
    return rows;
}

std::set<std::wstring> foreignKeyColumns(Connection& connection) {
    return qualified(connection, [&](const std::wstring& table) {
        std::string name = tools::toNarrow(table);
        CatalogueSchema schema(connection, false);
        std::vector<std::wstring> columns;
        // SQLForeignKeys: 8 FKCOLUMN_NAME.
        for (const CatalogueRow& row : catalogueRows(connection, [&](SQLHSTMT h) {
                 // Only the referring table is given, so the driver lists the keys this table
                 // holds and not those that point to it. FKCOLUMN_NAME, column 8, is row[7]
                 // counted from zero.
                 return SQLForeignKeys(h, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, schema.text(),
                                       schema.length(), narrow(name), SQL_NTS);
             }))
            columns.push_back(tools::toUpper(row[7]));
        return columns;
    });
}

std::set<std::wstring> unindexedForeignKeys(Connection& connection) {
    // Only an index's first column counts: one on (A, B) helps a search by A but not by B alone.
    const std::set<std::wstring> leading = qualified(connection, [&](const std::wstring& table) {
        std::vector<std::wstring> columns;
        for (const auto& [index, indexed] : getIndexes(connection, table))
            if (!indexed.empty()) columns.push_back(indexed.front());
        return columns;
    });
    std::set<std::wstring> unindexed;
    for (const std::wstring& column : foreignKeyColumns(connection))
        if (!leading.count(column)) unindexed.insert(column);
    return unindexed;
}

std::size_t dropLinkIndexes(Connection& connection) {
    const std::set<std::wstring> links = foreignKeyColumns(connection);
    // Names are gathered first and dropped afterwards, so no index disappears while the catalogue
    // is still being read.
    std::vector<std::wstring> dropped;
    for (const std::wstring& table : getTableNames(connection))
        for (const auto& [index, columns] : getIndexes(connection, table))
            if (links.count(tools::toUpper(table) + L"." + columns.front())) dropped.push_back(index);
    for (const std::wstring& index : dropped) {
        Statement statement(connection);
        statement.setText(L"DROP INDEX " + index);
        statement.execute(true);
    }
    // One commit covers all the drops.
    connection.commit();
    return dropped.size();
}

}  // namespace qz::odbc::testing
