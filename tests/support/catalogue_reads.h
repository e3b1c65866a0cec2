#pragma once
// What a database's catalogue tells of its keys and indexes, read through
// the driver as a test compares it: every row of a catalogue call as text,
// and the link columns that lead no index (and their indexes taken away).
#include <sql.h>

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "odbc/connection.h"

namespace qz::odbc::testing {

using CatalogueRow = std::vector<std::wstring>;

// Every row of the catalogue call made on a new statement's handle, each
// column as text (NULL as "").
std::vector<CatalogueRow> catalogueRows(Connection& connection, const std::function<SQLRETURN(SQLHSTMT)>& call);

// "TABLE.COLUMN", upper-cased, of every column that the catalogue lists
// with a foreign key (SQLForeignKeys) and that leads no index of its table
// (SQLStatistics): each deleted row of the table it refers to makes the
// database read this one whole.
std::set<std::wstring> unindexedForeignKeys(Connection& connection);
// The same of every column with a foreign key, indexed or not.
std::set<std::wstring> foreignKeyColumns(Connection& connection);

// Drops every index that a column with a foreign key leads, as a database
// made before the link indexes lacks them, and commits: how many.
std::size_t dropLinkIndexes(Connection& connection);

}  // namespace qz::odbc::testing
