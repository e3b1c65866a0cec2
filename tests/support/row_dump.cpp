/*
 * Turns a database's rows into lines of text that can be compared between backends. Table names
 * are collected without the key table, ordered by their upper-cased form, and each table is read
 * in id order; a helper writes the values so that driver differences in doubles do not show.
 */
#include "support/row_dump.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "odbc/driver_info.h"
#include "odbc/recordset.h"
#include "tools/text.h"

namespace qz::odbc_persistence::testing {
namespace {

std::wstring valueText(const odbc::IDataHolder& holder) {
    if (holder.isNull()) return L"NULL";
    if (const auto* real = dynamic_cast<const odbc::DoubleDataHolder*>(&holder)) {
        // Both drivers give at least 15 exact digits.
        char text[64];
        // to_chars ignores the locale, so the decimal sign is a point. With 15 digits
        // 0.30000000000000004 reads "0.3".
        const auto end = std::to_chars(text, text + sizeof text, real->getValue(),
                                       std::chars_format::general, 15).ptr;
        return tools::toWide(std::string(text, end));
    }
    return holder.getAsString();
}

}  // namespace

std::vector<std::wstring> dumpRows(odbc::Connection& connection, bool collectionKeys) {
    std::set<std::wstring> tables;
    for (const std::wstring& table : odbc::getTableNames(connection))
        if (tools::toUpper(table) != L"ID") tables.insert(table);
    std::vector<std::wstring> rows;
    std::vector<std::pair<std::wstring, std::wstring>> byName;  // upper-cased name, table
    // Backends may differ in the case of names, and lower case sorts after upper: "b" and "C"
    // would change places.
    for (const std::wstring& table : tables) byName.emplace_back(tools::toUpper(table), table);
    std::sort(byName.begin(), byName.end());
    for (const auto& [name, table] : byName) {
        odbc::Recordset rs(L"", connection);
        rs.executeQuery(L"SELECT * FROM " + table + L" ORDER BY id");
        while (rs.fetch()) {
            // An OWNERID column marks a collection row. It is looked for first because ID may come
            // before it.
            bool collection = false;
            for (int i = 0; i < rs.getColumnsNumber(); ++i)
                collection |= tools::toUpper(rs.getColumn(i)->holder->getName()) == L"OWNERID";
            std::wstring row = name + L":";
            for (int i = 0; i < rs.getColumnsNumber(); ++i) {
                const auto& holder = *rs.getColumn(i)->holder;
                const std::wstring column = tools::toUpper(holder.getName());
                const bool placeOnly = collection && !collectionKeys && column == L"ID";
                row += L" " + column + L"=" + (placeOnly ? L"*" : valueText(holder));
            }
            rows.push_back(row);
        }
        rs.closeCursor();
    }
    // Ends the transaction that the reads may have opened on a manual-commit connection.
    connection.commit();
    return rows;
}

}  // namespace qz::odbc_persistence::testing
