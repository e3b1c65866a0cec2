#pragma once
// The database tests of the mapping run on the same two backends as those
// of the ODBC layer.
#include "support/odbc_backend.h"

namespace qz::odbc_persistence::testing {
using namespace qz::odbc;
using namespace qz::odbc::testing;
}  // namespace qz::odbc_persistence::testing
