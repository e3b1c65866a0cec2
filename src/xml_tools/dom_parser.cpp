#include "xml_tools/dom_parser.h"

#include <cctype>
#include <new>

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/framework/XMLElementDecl.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>

#include "tools/errors.h"
#include "tools/text.h"
#include "xml_tools/element_events.h"
#include "xml_tools/file_bytes.h"
#include "xml_tools/xml_text.h"
#include "xml_tools/xml_tools.h"

namespace qz::xml_tools {

using namespace xercesc;

namespace {

// Warnings pass; errors and fatal errors stop the parse with the parser's
// exception, which parseBytes turns into parse_error.
class ThrowingErrorHandler final : public ErrorHandler {
public:
    void warning(const SAXParseException&) override {}
    void error(const SAXParseException& exception) override { throw exception; }
    void fatalError(const SAXParseException& exception) override { throw exception; }
    void resetErrors() override {}
};

// A parser that neither validates nor accepts a document type. The scanner
// switch is reachable from a subclass only.
class PlainParser : public XercesDOMParser {
public:
    PlainParser() {
        setValidationScheme(Val_Never);
        setDoNamespaces(false);
        setDoSchema(false);
        setLoadExternalDTD(false);
        setDisableDefaultEntityResolution(true);
        setCreateEntityReferenceNodes(false);
        setCreateCommentNodes(false);
        getScanner()->setDisallowDTD(true);
    }
};

// The length of the UTF-8 sequence at bytes[at], or 0 when none starts there
// (overlong forms, surrogates and code points beyond U+10FFFF included).
std::size_t utf8SequenceLength(const std::string& bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > bytes.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    return length;
}

// A document in UTF-8 (no byte-order mark of UTF-16, no other encoding
// declared) whose bytes are no UTF-8 is refused here, at the line and
// column of the first bad byte: the parser decodes its input in blocks
// ahead of where it reads, and would name the line it had reached.
void checkUtf8(const std::string& bytes) {
    if (bytes.size() >= 2 && (bytes[0] == '\0' || bytes[1] == '\0' ||
                              (bytes[0] == '\xFE' && bytes[1] == '\xFF') ||
                              (bytes[0] == '\xFF' && bytes[1] == '\xFE')))
        return;
    if (bytes.compare(0, 5, "<?xml") == 0) {
        const std::string declaration = bytes.substr(0, bytes.find("?>"));
        const auto name = declaration.find("encoding");
        if (name != std::string::npos) {
            const auto open = declaration.find_first_of("\"'", name);
            const auto close = open == std::string::npos ? open : declaration.find(declaration[open], open + 1);
            if (close != std::string::npos) {
                std::string encoding = declaration.substr(open + 1, close - open - 1);
                for (char& c : encoding) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                if (encoding != "UTF-8" && encoding != "UTF8") return;
            }
        }
    }
    std::uint64_t line = 1, column = 1;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = utf8SequenceLength(bytes, at);
        if (length == 0)
            throw parse_error(tools::translate(L"Недопустимая последовательность байтов UTF-8"), line, column);
        if (bytes[at] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
        at += length;
    }
}

}  // namespace

parse_error::parse_error(const std::wstring& message, std::uint64_t line, std::uint64_t column)
    : std::runtime_error(tools::toNarrow(message)), message_(message), line_(line), column_(column) {}

namespace {

// Runs the parser over the bytes; its failures become parse_error.
void runParser(PlainParser& parser, const std::string& bytes, const std::wstring& systemId) {
    checkUtf8(bytes);
    const std::u16string id = toXMLText(systemId);
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(),
                             id.c_str());
    source.setCopyBufToStream(false);  // the bytes outlive the parse; a large file is not copied
    ThrowingErrorHandler handler;
    parser.setErrorHandler(&handler);
    try {
        parser.parse(source);
    } catch (const SAXParseException& error) {
        throw parse_error(fromXMLText(error.getMessage()), error.getLineNumber(),
                          error.getColumnNumber());
    } catch (const OutOfMemoryException&) {
        throw std::bad_alloc();
    } catch (const XMLException& error) {
        throw parse_error(fromXMLText(error.getMessage()), 0, 0);
    } catch (const DOMException& error) {
        throw parse_error(fromXMLText(error.getMessage()), 0, 0);
    }
}

std::string fileBytes(const std::wstring& path) {
    // Read by plain path: a URL made of the path would misread relative
    // paths and names with blanks or "#".
    try {
        return readFileBytes(path);
    } catch (const file_error& error) {
        throw parse_error(error.message(), 0, 0);
    }
}

class ScannedAttributes final : public ElementAttributes {
public:
    ScannedAttributes(const RefVectorOf<XMLAttr>& list, XMLSize_t count)
        : list_(list), count_(count) {}
    const XMLCh* value(const XMLCh* name) const override {
        for (XMLSize_t i = 0; i < count_; ++i)
            if (XMLString::equals(list_.elementAt(i)->getQName(), name))
                return list_.elementAt(i)->getValue();
        return nullptr;
    }

private:
    const RefVectorOf<XMLAttr>& list_;
    XMLSize_t count_;
};

// The plain parser that hands the scanner's events on instead of building
// the tree from them.
class EventParser final : public PlainParser {
public:
    explicit EventParser(ElementEvents& events) : events_(events) {}

    void startElement(const XMLElementDecl& declaration, const unsigned int, const XMLCh* const,
                      const RefVectorOf<XMLAttr>& attributes, const XMLSize_t count,
                      const bool isEmpty, const bool) override {
        events_.startElement(declaration.getFullName(), ScannedAttributes(attributes, count));
        // The scanner ends an empty element with its start.
        if (isEmpty) events_.endElement();
    }
    void endElement(const XMLElementDecl&, const unsigned int, const bool,
                    const XMLCh* const) override {
        events_.endElement();
    }
    void docCharacters(const XMLCh* const text, const XMLSize_t length, const bool) override {
        events_.characters(text, length);
    }
    void ignorableWhitespace(const XMLCh* const, const XMLSize_t, const bool) override {}

private:
    ElementEvents& events_;
};

class DomAttributes final : public ElementAttributes {
public:
    explicit DomAttributes(const DOMElement& element) : element_(element) {}
    const XMLCh* value(const XMLCh* name) const override {
        const DOMAttr* attribute = element_.getAttributeNode(name);
        return attribute ? attribute->getValue() : nullptr;
    }

private:
    const DOMElement& element_;
};

void playNode(const DOMNode& node, ElementEvents& events) {
    for (const DOMNode* child = node.getFirstChild(); child; child = child->getNextSibling()) {
        switch (child->getNodeType()) {
            case DOMNode::ELEMENT_NODE: {
                const auto& element = static_cast<const DOMElement&>(*child);
                events.startElement(element.getTagName(), DomAttributes(element));
                playNode(element, events);
                events.endElement();
                break;
            }
            case DOMNode::TEXT_NODE:
            case DOMNode::CDATA_SECTION_NODE: {
                const XMLCh* text = child->getNodeValue();
                events.characters(text, XMLString::stringLen(text));
                break;
            }
            case DOMNode::ENTITY_REFERENCE_NODE:
                playNode(*child, events);
                break;
            default:
                break;
        }
    }
}

}  // namespace

DocumentPtr parseBytes(const std::string& bytes, const std::wstring& systemId) {
    XMLTools::initialize();
    PlainParser parser;
    runParser(parser, bytes, systemId);
    DocumentPtr document(parser.adoptDocument());
    if (!document || !document->getDocumentElement())
        throw parse_error(L"Пустой документ", 0, 0);
    return document;
}

void readBytesEvents(const std::string& bytes, const std::wstring& systemId,
                     ElementEvents& events) {
    XMLTools::initialize();
    EventParser parser(events);
    runParser(parser, bytes, systemId);
}

void readFileEvents(const std::wstring& path, ElementEvents& events) {
    readBytesEvents(fileBytes(path), path, events);
}

void playDocument(const DOMDocument& document, ElementEvents& events) {
    playNode(document, events);
}

DocumentPtr parseFile(const std::wstring& path) { return parseBytes(fileBytes(path), path); }

}  // namespace qz::xml_tools
