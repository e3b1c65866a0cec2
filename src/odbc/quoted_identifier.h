#pragma once
// A name from outside the program (a schema, a table the catalogue lists) as
// an SQL identifier: in double quotes, a quote in it doubled, so that it
// names that object and never changes what the statement does.
#include <string>

namespace qz::odbc {

inline std::wstring quotedIdentifier(const std::wstring& name) {
    std::wstring text = L"\"";
    for (const wchar_t c : name) text += c == L'"' ? std::wstring(L"\"\"") : std::wstring(1, c);
    return text + L"\"";
}

}  // namespace qz::odbc
