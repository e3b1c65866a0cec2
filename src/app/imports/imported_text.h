#pragma once
// The text of a file or of the clipboard that an import reads. Shops' files
// come in UTF-8 or in windows-1251: UTF-8 is taken when the bytes are valid
// UTF-8 (a byte order mark skipped), windows-1251 otherwise.
#include <string>
#include <vector>

namespace qz::Tavrin {

// The wide text of the bytes; it ends at the first NUL character.
std::wstring decodeImportedText(const std::string& bytes);

// The whole file, decoded. std::logic_error "Невозможно открыть файл для
// чтения" when it cannot be opened or read.
std::wstring readImportedFile(const std::wstring& path);

// The lines of a text split at LF, each without a CR at its end.
std::vector<std::wstring> splitLines(const std::wstring& text);

}  // namespace qz::Tavrin
