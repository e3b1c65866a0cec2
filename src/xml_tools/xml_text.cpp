/*
 * Converts by copying in both directions, so no result points into the library's memory.
 */
#include "xml_tools/xml_text.h"

#include "tools/text.h"

namespace qz::xml_tools {

std::u16string toXMLText(const std::wstring& text) { return tools::toUtf16(text); }

std::wstring fromXMLText(const XMLCh* text) {
    return text ? tools::fromUtf16(std::u16string(text)) : std::wstring();
}

}  // namespace qz::xml_tools
