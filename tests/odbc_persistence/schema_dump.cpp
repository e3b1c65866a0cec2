/*
 * Turns what the ODBC catalogue functions report about a database into one comparable line of text
 * per table. Each table name drives three reads, for columns, primary key and foreign keys, whose
 * results are gathered in ordered containers before being joined. The order in which a driver
 * returns its rows therefore doesn't affect the text.
 */
#include "schema_dump.h"

#include <sqlext.h>

#include <set>
#include <vector>

#include "odbc/driver_info.h"
#include "support/catalogue_reads.h"
#include "tools/text.h"

namespace qz::odbc_persistence::testing {
namespace {

using odbc::testing::catalogueRows;
using Row = odbc::testing::CatalogueRow;

// The size counts only for character types: SQL_WVARCHAR with size 127 gives VARCHAR(127). A code
// without a case comes out as TYPE and its number, so it shows up in a comparison instead of
// stopping the dump.
std::wstring typeText(int sqlType, const std::wstring& typeName, const std::wstring& size) {
    // The SQLite driver describes a column declared REAL as double precision,
    // which SQLite stores anyway; its declared name tells what was asked for.
    if (tools::toUpper(typeName) == L"REAL") return L"REAL";
    switch (sqlType) {
        case SQL_INTEGER:
            return L"INTEGER";
        case SQL_SMALLINT:
            return L"SMALLINT";
        case SQL_REAL:
            return L"REAL";
        // Drivers describe double precision as DOUBLE or as FLOAT.
        case SQL_DOUBLE:
        case SQL_FLOAT:
            return L"DOUBLE";
        case SQL_VARCHAR:
        case SQL_WVARCHAR:
            return L"VARCHAR(" + size + L")";
        default:
            return L"TYPE" + std::to_wstring(sqlType);
    }
}

// The pointer leads into the string's own buffer, so the string must outlive the call and stay
// unchanged during it. Its terminating zero is what SQL_NTS relies on.
SQLCHAR* narrow(std::string& text) { return reinterpret_cast<SQLCHAR*>(text.data()); }

}  // namespace

std::map<std::wstring, std::wstring> dumpSchema(odbc::Connection& connection) {
    std::map<std::wstring, std::wstring> schema;
    for (const std::wstring& table : odbc::getTableNames(connection)) {
        std::string name = tools::toNarrow(table);
        // SQLColumns reads its schema argument as a search pattern, while the two key functions
        // take it as a plain name.
        odbc::CatalogueSchema pattern(connection, true), inSchema(connection, false);
        std::wstring text;
        // SQLColumns: 4 COLUMN_NAME, 5 DATA_TYPE, 6 TYPE_NAME, 7 COLUMN_SIZE, 11 NULLABLE, 17
        // ORDINAL_POSITION.
        std::map<int, std::wstring> columns;
        for (const Row& row : catalogueRows(connection, [&](SQLHSTMT h) {
                 return SQLColumns(h, nullptr, 0, pattern.text(), pattern.length(), narrow(name), SQL_NTS, nullptr, 0);
             })) {
            // Rows count from 0 and ODBC columns from 1, so row[10] is column 11. Unknown
            // nullability is shown as NOT NULL too.
            const bool nullable = std::stoi(row[10]) == SQL_NULLABLE;
            columns[std::stoi(row[16])] = tools::toUpper(row[3]) + L" " +
                                          typeText(std::stoi(row[4]), row[5], row[6]) +
                                          (nullable ? L"" : L" NOT NULL");
        }
        for (const auto& [position, column] : columns)
            text += (text.empty() ? L"" : L", ") + column;
        // SQLPrimaryKeys: 4 COLUMN_NAME, 5 KEY_SEQ.
        std::map<int, std::wstring> keys;
        for (const Row& row : catalogueRows(connection, [&](SQLHSTMT h) {
                 return SQLPrimaryKeys(h, nullptr, 0, inSchema.text(), inSchema.length(), narrow(name), SQL_NTS);
             }))
            keys[std::stoi(row[4])] = tools::toUpper(row[3]);
        text += L"; PK(";
        // KEY_SEQ starts at 1, so keys 1 and 2 give PK(A,B); a table without a key gives PK().
        for (const auto& [sequence, key] : keys) text += (sequence > 1 ? L"," : L"") + key;
        text += L")";
        // SQLForeignKeys: 3 PKTABLE_NAME, 8 FKCOLUMN_NAME.
        std::set<std::wstring> foreign;
        for (const Row& row : catalogueRows(connection, [&](SQLHSTMT h) {
                 // With only the last table named, the call returns the keys this table holds, not
                 // those pointing at it.
                 return SQLForeignKeys(h, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, inSchema.text(),
                                       inSchema.length(), narrow(name), SQL_NTS);
             }))
            foreign.insert(tools::toUpper(row[7]) + L">" + tools::toUpper(row[2]));
        if (!foreign.empty()) {
            text += L"; FK(";
            bool first = true;
            for (const std::wstring& key : foreign) {
                text += (first ? L"" : L", ") + key;
                first = false;
            }
            text += L")";
        }
        schema[tools::toUpper(table)] = text;
    }
    return schema;
}

}  // namespace qz::odbc_persistence::testing
