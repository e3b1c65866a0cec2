#pragma once
// How a catalogue action is refused when another desktop changed or deleted
// the record's stored row since this desktop read it, or when the record to
// delete is held in memory here: nothing is written, and the error's text
// (translated) tells the user in the words of what they were doing.
#include <stdexcept>

#include "odbc/deleted_elsewhere.h"

namespace qz::Tavrin {

inline constexpr const wchar_t* recordChangedElsewhereText =
    L"Запись изменена на другом рабочем месте. Изменения не сохранены, показана сохраненная запись.";
// A save (a dialog's OK, a move to another folder) of a record gone.
inline constexpr const wchar_t* recordDeletedElsewhereText = odbc::recordDeletedElsewhereText;
// A record gone when it was to be read (opened, copied, chosen, moved).
inline constexpr const wchar_t* recordNotFoundText = L"Запись не найдена: она была удалена на другом рабочем месте.";
// A record gone when it was to be deleted.
inline constexpr const wchar_t* recordAlreadyDeletedText = odbc::recordAlreadyDeletedText;

// A deletion of a record that this desktop holds in memory (an open order
// reaches it, say), which would take it for a stored one.
inline constexpr const wchar_t* recordHeldHereText =
    L"Запись не удалена: её использует открытый заказ или окно программы.";

// A folder action, or a record filed into a folder, when the folder (or one
// the action writes) is no longer stored: another desktop deleted it.
inline constexpr const wchar_t* folderDeletedElsewhereText =
    L"Папка удалена на другом рабочем месте. Действие не выполнено, показаны сохраненные папки.";
// A folder action when a folder it acts on was renamed or moved on another
// desktop since this desktop read its tree, or, for a deletion, when folders
// stored under the deleted one are not those this desktop shows.
inline constexpr const wchar_t* folderChangedElsewhereText =
    L"Папки изменены на другом рабочем месте. Действие не выполнено, показаны сохраненные папки.";

class record_changed_elsewhere : public std::runtime_error {
public:
    record_changed_elsewhere();
};

// What the user was doing with the record that turned out to be gone.
enum class GoneRecordAction { saving, reading, deleting };

class record_deleted_elsewhere : public std::runtime_error {
public:
    explicit record_deleted_elsewhere(GoneRecordAction action = GoneRecordAction::saving);
};

// Every refusal of a folder action for what another desktop did to the
// folders: nothing was written, and the page shows the stored folders.
class folder_refused_elsewhere : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class folder_deleted_elsewhere : public folder_refused_elsewhere {
public:
    folder_deleted_elsewhere();
};

class folder_changed_elsewhere : public folder_refused_elsewhere {
public:
    folder_changed_elsewhere();
};

class record_held_here : public std::runtime_error {
public:
    record_held_here();
};

}  // namespace qz::Tavrin
