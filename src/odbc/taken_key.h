#pragma once
// A new record whose key already has a stored row (a key handed out twice,
// by a key table restored from an older backup, say) is never merged into
// that row: the write that meets it takes its keys back and runs once more
// with keys above those in use (odbc_persistence/user_write.h). Only a
// second such meeting reaches the user, in the program's words, with
// nothing written; no driver's words of a duplicate key do.
#include <stdexcept>

namespace qz::odbc {

inline constexpr const wchar_t* takenKeyText =
    L"Ключ новой записи уже занят в базе данных. Ничего не сохранено, повторите действие.";

// A write given up after its run with new keys met a taken key again.
// what(): takenKeyText, translated (UTF-8).
class taken_key_error : public std::runtime_error {
public:
    taken_key_error();
};

}  // namespace qz::odbc
