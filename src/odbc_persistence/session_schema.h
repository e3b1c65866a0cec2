#pragma once
// On PostgreSQL a statement finds a table named without a schema through the
// session's search path, which depends on the login (a schema named after it
// comes first, then "public"), and psqlODBC reads columns and indexes from
// the session's current schema only. The program finds the schema of its
// tables once at the start and keeps every session of the run there, so that
// its statements, its look at the catalogue and whatever it creates meet in
// one place whatever the login's search path holds, and a schema made later
// on the server never splits the desktops. SQLite has no schemas.
#include <string>

#include "odbc/connection.h"

namespace qz::odbc_persistence {

// The schema of the table that the session's search path finds for table;
// when the path misses it (a login whose path names its own schema alone),
// the one schema the login may use that holds such a table; and when there
// is none (a new database), the session's current schema, where a new table
// would go. Empty on SQLite, and for a session whose search path names no
// existing schema and finds no such table.
std::wstring schemaOfTable(odbc::Connection& connection, const std::wstring& table);

// Sets the session's search path to schema alone, in auto-commit so that no
// rollback undoes it, and makes the connection's catalogue calls look there
// (Connection::catalogueSchema). Nothing for an empty schema.
void keepSessionInSchema(odbc::Connection& connection, const std::wstring& schema);

}  // namespace qz::odbc_persistence
