#pragma once
// Writing a DOM document as text: UTF-8, an XML declaration on the first
// line, one element per line indented by three blanks a level, text on the
// line of its element, empty elements in the short form, CR LF line ends.
#include <ostream>
#include <string>

#include <xercesc/dom/DOMDocument.hpp>

namespace qz::xml_tools {

void writeDocument(const xercesc::DOMDocument& document, std::ostream& out);
std::string documentText(const xercesc::DOMDocument& document);

// UTF-8 of text as element content or as a quoted attribute value. Every
// string reads back as it was, except the characters that XML 1.0 cannot
// hold at all (most control characters, U+FFFE, U+FFFF), which are left out
// so that one of them does not make the whole document unreadable.
std::string escapeText(const std::wstring& text);
std::string escapeAttribute(const std::wstring& text);

}  // namespace qz::xml_tools
