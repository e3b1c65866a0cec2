#pragma once
// What the driver tells beyond statements and recordsets: the database
// product, the commit mode, the rows a statement touched and the tables
// that exist. Catalogue calls run no statement of their own, so they are
// safe inside an open transaction.
#include <sql.h>

#include <map>
#include <string>
#include <vector>

namespace qz::odbc {

class Connection;
class Statement;

// SQLGetInfo(SQL_DBMS_NAME): "SQLite", "PostgreSQL", ...
std::wstring getDbmsName(const Connection& connection);
bool isAutoCommit(const Connection& connection);
// The rows that the last INSERT, UPDATE or DELETE of the statement touched.
SQLLEN getRowCount(const Statement& statement);
// The schema argument of a catalogue call on the connection: its
// catalogueSchema, or none (a null) when that is empty. An argument that is a
// search pattern (SQLTables', SQLColumns') has its wildcards escaped, so that
// the name matches only itself.
class CatalogueSchema {
public:
    CatalogueSchema(const Connection& connection, bool pattern);
    SQLCHAR* text();
    SQLSMALLINT length() const;

private:
    std::string text_;
    bool given_ = false;
};

// The names of the tables the connection sees (in its catalogueSchema, when
// it has one), as the database spells them.
std::vector<std::wstring> getTableNames(Connection& connection);
// Whether getTableNames holds a table of that name, in any case.
bool hasTable(Connection& connection, const std::wstring& table);
// The columns of the table named so in any case, by their names in upper
// case, with their sizes (a text's width); empty when there is no such
// table. Read from the catalogue, without touching the table itself.
std::map<std::wstring, SQLLEN> getColumnSizes(Connection& connection, const std::wstring& table);
// The indexes of the table, spelled as getTableNames gives it: each index's
// name (as the database spells it) with its columns in order, upper-cased.
// Read from the catalogue (SQLStatistics), without touching the table: no
// lock is asked of it.
std::map<std::wstring, std::vector<std::wstring>> getIndexes(Connection& connection, const std::wstring& table);

}  // namespace qz::odbc
