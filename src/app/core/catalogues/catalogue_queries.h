#pragma once
// The SQL texts of the catalogue pages' rows, kept with their store rather
// than with the windows that show the rows.
#include <string>

namespace qz::Tavrin::queries {

// The parts filed directly in the folder ?rubricId?, with the name of their
// board substitution; a part scheme without its catalogue row is not listed.
extern const wchar_t* const parts;
// The stock rows whose sheet format is filed directly in the folder
// ?rubricId?; rows without stock only while ?allFilter? is 1.
extern const wchar_t* const sheetStock;
// Counts ("idCount") the stock records whose sheet format lies in the
// folder ?rubricId?, zero quantities included.
extern const wchar_t* const sheetStockInFolder;
// The orders the journal lists: those not archived, and the archived ones
// too while ?archiveFilter? is true (a bound parameter: nothing the user
// does reaches the text).
extern const wchar_t* const ordersShown;
// Counts ("idCount") the records of table in the folder ?rubricId?; table
// is one of the program's own table names, never the user's text.
std::wstring recordsInFolder(const std::wstring& table);

}  // namespace qz::Tavrin::queries
