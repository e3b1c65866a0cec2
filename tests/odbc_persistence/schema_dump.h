#pragma once
// The schema of a database as its driver's catalogue describes it, in one
// text per table that reads the same on every backend: names upper-cased,
// types by their SQL type code.
#include <map>
#include <string>

#include "odbc/connection.h"

namespace qz::odbc_persistence::testing {

// "ID INTEGER NOT NULL, NAME VARCHAR(127), ...; PK(ID); FK(OWNERID>ORDERS, ...)"
// by upper-cased table name. Foreign keys are sorted by column.
std::map<std::wstring, std::wstring> dumpSchema(odbc::Connection& connection);

}  // namespace qz::odbc_persistence::testing
