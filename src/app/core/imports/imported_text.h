#pragma once
// The text of a file or of the clipboard that an import reads. Shops' files
// come in UTF-8, in windows-1251 or, as Windows programs save "Unicode
// text", in UTF-16 with a byte order mark: UTF-16 is taken after its mark
// (either byte order), UTF-8 when the bytes are valid UTF-8 (a byte order
// mark skipped), windows-1251 otherwise.
#include <string>
#include <vector>

namespace qz::Tavrin {

// The wide text of the bytes. Text holding a NUL character is in none of
// these encodings: std::logic_error "Невозможно прочитать текст файла:
// неизвестная кодировка".
std::wstring decodeImportedText(const std::string& bytes);

// The text of the clipboard's bytes, decoded as a file's; the NUL that
// some programs put after the text is dropped first. std::logic_error
// "Буфер обмена не содержит текста" when nothing readable is left (no
// character but blanks, control characters and undecodable bytes) or the
// bytes are in none of the encodings.
std::wstring decodeClipboardText(std::string bytes);

// The text with every control character but tab replaced by a blank: the
// order's file cannot hold most of them and its database would, so a text
// an import stores is one every store keeps alike.
std::wstring withoutControlCharacters(const std::wstring& text);

// The whole file, decoded. std::logic_error "Невозможно открыть файл для
// чтения" when it cannot be opened or read.
std::wstring readImportedFile(const std::wstring& path);

// The lines of a text split at LF, each without a CR at its end.
std::vector<std::wstring> splitLines(const std::wstring& text);

}  // namespace qz::Tavrin
