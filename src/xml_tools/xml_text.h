#pragma once
// Text at the boundary of the XML library, whose characters are UTF-16
// code units whatever the width of wchar_t.
#include <string>
#include <type_traits>

#include <xercesc/util/XercesDefs.hpp>

namespace qz::xml_tools {

static_assert(std::is_same_v<XMLCh, char16_t>, "the XML library must use UTF-16 code units");

// The UTF-16 form of text; c_str() gives the library's zero-terminated string.
std::u16string toXMLText(const std::wstring& text);
// The wide form of a zero-terminated library string; null gives the empty text.
std::wstring fromXMLText(const XMLCh* text);

}  // namespace qz::xml_tools
