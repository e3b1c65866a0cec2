#pragma once
// What the start logs when the database refuses to create or change its
// tables. A login granted the data alone (a desktop's, as a shop may set one
// up) may not: the log then says so in the program's words, once, and names
// the login that can; every other refusal keeps the driver's words.
#include <string>

#include "odbc/odbc_error.h"

namespace qz::odbc_persistence {

// Whether the database refused the statement because the login lacks the
// right (SQLSTATE 42501: not the table's owner, no right to create in the
// schema or to refer to a table).
bool isRefusedForWantOfRight(const odbc::odbc_error& error);

// The error's text and the driver's diagnostics as one log line, though
// drivers break their messages into several.
void logDatabaseError(const odbc::odbc_error& error);

// Logs the refusal of a step of the start that creates or changes tables:
// for want of the right, notDone (what was not done and why, translated)
// followed by the advice to start the program once as the tables' owner;
// otherwise the driver's words (logDatabaseError).
void logStructureRefusal(const odbc::odbc_error& error, const std::wstring& notDone);

}  // namespace qz::odbc_persistence
