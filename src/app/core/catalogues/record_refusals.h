#pragma once
// How a catalogue record's save is refused when another desktop changed or
// deleted the record's stored row since this desktop read it: nothing is
// written, and the error's text (translated) tells the user.
#include <stdexcept>

namespace qz::Tavrin {

inline constexpr const wchar_t* recordChangedElsewhereText =
    L"Запись изменена на другом рабочем месте. Изменения не сохранены, показана сохраненная запись.";
inline constexpr const wchar_t* recordDeletedElsewhereText =
    L"Запись удалена на другом рабочем месте. Изменения не сохранены.";

class record_changed_elsewhere : public std::runtime_error {
public:
    record_changed_elsewhere();
};

class record_deleted_elsewhere : public std::runtime_error {
public:
    record_deleted_elsewhere();
};

}  // namespace qz::Tavrin
