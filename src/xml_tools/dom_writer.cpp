/*
 * Turns a DOM tree into indented text by building the whole document in one string. documentText
 * writes the declaration and hands the root to writeElement, which calls itself for child elements
 * and passes names, values and text through the UTF-8 conversion. Values and text are also escaped
 * on the way, names are not. writeDocument sends the finished string to a stream.
 */
#include "xml_tools/dom_writer.h"

#include <stdexcept>

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/dom/DOMNode.hpp>

#include "tools/errors.h"
#include "tools/text.h"
#include "xml_tools/dom_document.h"
#include "xml_tools/xml_text.h"

namespace qz::xml_tools {

using namespace xercesc;

namespace {

constexpr const char* lineEnd = "\r\n";
constexpr int indentStep = 3;

// Expects one wchar_t to hold a whole code point: surrogate halves fall in the gap between 0xD7FF
// and 0xE000 and are refused.
bool allowedInXml(wchar_t c) {
    const auto code = static_cast<std::uint32_t>(c);
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// For a<b followed by LF, an attribute gives a&lt;b&#10; while element text gives a&lt;b and keeps
// the LF raw.
std::string escape(const std::wstring& text, bool attribute) {
    std::string out;
    std::wstring plain;  // a run of characters written as they are
    // Must run before each reference is added and once after the loop; otherwise characters would
    // land behind the reference they precede, or the tail would be lost.
    const auto flush = [&] {
        out += tools::toNarrow(plain);
        plain.clear();
    };
    for (const wchar_t c : text) {
        const char* reference = nullptr;
        switch (c) {
        case L'&': reference = "&amp;"; break;
        case L'<': reference = "&lt;"; break;
        case L'>': reference = "&gt;"; break;
        case L'"': reference = "&quot;"; break;
        // A parser turns a raw CR into LF, and in attributes also TAB and LF
        // into blanks; references keep them.
        case L'\r': reference = "&#13;"; break;
        case L'\t': reference = "&#9;"; break;
        case L'\n': reference = attribute ? "&#10;" : nullptr; break;
        default: break;
        }
        // References are chosen first, so the allowed-character test sees only what would be
        // written raw; a character failing it vanishes without a replacement.
        if (reference) {
            flush();
            out += reference;
        } else if (allowedInXml(c)) {
            plain += c;
        }
    }
    flush();
    return out;
}

bool hasElementChild(const DOMNode& node) {
    for (const DOMNode* child = node.getFirstChild(); child; child = child->getNextSibling())
        if (child->getNodeType() == DOMNode::ELEMENT_NODE) return true;
    return false;
}

bool isBlank(const std::wstring& text) {
    return text.find_first_not_of(L" \t\r\n") == std::wstring::npos;
}

// Writes the element with everything below it, ending in a line break. Each nesting level takes
// one more call, and depth sets the indent: depth 2 gives six blanks.
void writeElement(const DOMElement& element, int depth, std::string& out) {
    const std::string indent(static_cast<std::size_t>(depth * indentStep), ' ');
    const std::string name = tools::toNarrow(tagName(element));
    out += indent + "<" + name;
    if (const DOMNamedNodeMap* attributes = element.getAttributes()) {
        for (XMLSize_t i = 0; i < attributes->getLength(); ++i) {
            const DOMNode* attribute = attributes->item(i);
            out += " " + tools::toNarrow(fromXMLText(attribute->getNodeName())) + "=\"" +
                   escapeAttribute(fromXMLText(attribute->getNodeValue())) + "\"";
        }
    }
    // Without element children, start tag, text and end tag share a line, because added
    // indentation would become part of the value. Text of blanks alone is kept here, as only an
    // empty string selects the short form; CDATA sections come out as ordinary escaped text.
    if (!hasElementChild(element)) {
        const std::wstring text = joinedText(element);
        if (text.empty()) {
            out += std::string("/>") + lineEnd;
        } else {
            out += ">" + escapeText(text) + "</" + name + ">" + lineEnd;
        }
        return;
    }
    out += std::string(">") + lineEnd;
    for (const DOMNode* child = element.getFirstChild(); child; child = child->getNextSibling()) {
        const auto type = child->getNodeType();
        if (type == DOMNode::ELEMENT_NODE) {
            writeElement(*static_cast<const DOMElement*>(child), depth + 1, out);
        } else if (type == DOMNode::TEXT_NODE || type == DOMNode::CDATA_SECTION_NODE) {
            // Mixed content: the documents of this program have none; such
            // text keeps a line of its own, indentation between elements is dropped.
            const std::wstring text = fromXMLText(child->getNodeValue());
            if (!isBlank(text))
                out += std::string(static_cast<std::size_t>((depth + 1) * indentStep), ' ') +
                       escapeText(text) + lineEnd;
        }
    }
    out += indent + "</" + name + ">" + lineEnd;
}

}  // namespace

std::string escapeText(const std::wstring& text) { return escape(text, false); }

std::string escapeAttribute(const std::wstring& text) { return escape(text, true); }

std::string documentText(const DOMDocument& document) {
    // The encoding declared here has to match what tools::toNarrow produces.
    std::string out = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + lineEnd;
    const DOMElement* root = document.getDocumentElement();
    QZ_ASSERT(root);
    writeElement(*root, 0, out);
    return out;
}

void writeDocument(const DOMDocument& document, std::ostream& out) {
    // The text is complete before the first byte goes out, so an exception while building it
    // leaves the stream untouched.
    const std::string text = documentText(document);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Also throws when the stream had already failed before the call, since write then does
    // nothing and the state stays bad.
    if (!out) QZ_THROW(std::runtime_error, L"Ошибка записи документа XML");
}

}  // namespace qz::xml_tools
