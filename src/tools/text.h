#pragma once
// Text conversions between the program's wide strings and the encodings that
// leave the process. Narrow text is always UTF-8, whatever the process locale.
#include <string>

namespace qz::tools {

// UTF-8 of a wide text; characters that are no Unicode scalar value become U+FFFD.
std::string toNarrow(const std::wstring& text);
// Wide text of UTF-8; every invalid sequence becomes one U+FFFD.
std::wstring toWide(const std::string& text);

// UTF-16 forms, for the XML library, ODBC wide calls and the binary stream.
std::u16string toUtf16(const std::wstring& text);
std::wstring fromUtf16(const std::u16string& text);

// Upper-cased copy for comparisons without regard to case. Works on Latin,
// Greek and Cyrillic letters independently of the process locale.
std::wstring toUpper(const std::wstring& text);
wchar_t toUpper(wchar_t c);

}  // namespace qz::tools
