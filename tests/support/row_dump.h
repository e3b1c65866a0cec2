#pragma once
// Every row of a database but the key table, as text that reads the same on
// every backend: tables by upper-cased name, rows in key order, each value
// by upper-cased column name, doubles to 15 significant digits.
#include <string>
#include <vector>

#include "odbc/connection.h"

namespace qz::odbc_persistence::testing {

// A collection row's key is drawn anew by every save that adds the row; with
// collectionKeys false it is written "*", so that only its place counts.
std::vector<std::wstring> dumpRows(odbc::Connection& connection, bool collectionKeys);

}  // namespace qz::odbc_persistence::testing
