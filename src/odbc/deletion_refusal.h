#pragma once
// What the user reads when the database refuses to delete a record: every
// deletion of the program (a catalogue's record, a row deleted in place, a
// folder) says it in the same words.
#include <string>

namespace qz::odbc {

class odbc_error;

// Told when the database refuses to delete a record that other records
// still use, before the driver's words.
inline constexpr const wchar_t* recordInUseText =
    L"Запись не удалена: её используют другие записи базы данных. Сначала удалите их или "
    L"уберите из них ссылку на эту запись.";

// The text of a refused deletion: for a constraint on the data (class 23)
// recordInUseText translated, a blank line and the driver's words; for any
// other refusal the driver's words alone.
std::wstring deletionRefusalText(const odbc_error& refused);

}  // namespace qz::odbc
