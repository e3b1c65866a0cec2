#pragma once
// What the user reads when a record that this desktop still lists was
// deleted on another desktop before a write of it: every catalogue of the
// program, kept through its dialogs or edited in place, says it in the same
// words.
namespace qz::odbc {

// A save of the record (its changes are not written, the record is not
// stored again).
inline constexpr const wchar_t* recordDeletedElsewhereText =
    L"Запись удалена на другом рабочем месте. Изменения не сохранены.";
// A deletion of the record.
inline constexpr const wchar_t* recordAlreadyDeletedText = L"Запись уже удалена на другом рабочем месте.";

}  // namespace qz::odbc
