#include "xml_tools/dom_parser.h"

#include <cctype>
#include <fstream>
#include <new>
#include <sstream>

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>

#include "tools/errors.h"
#include "tools/text.h"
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
class PlainParser final : public XercesDOMParser {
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

DocumentPtr parseBytes(const std::string& bytes, const std::wstring& systemId) {
    checkUtf8(bytes);
    XMLTools::initialize();
    const std::u16string id = toXMLText(systemId);
    const MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(),
                                   id.c_str());
    ThrowingErrorHandler handler;
    PlainParser parser;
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
    DocumentPtr document(parser.adoptDocument());
    if (!document || !document->getDocumentElement())
        throw parse_error(L"Пустой документ", 0, 0);
    return document;
}

DocumentPtr parseFile(const std::wstring& path) {
    // Read by plain path: a URL made of the path would misread relative
    // paths and names with blanks or "#".
    std::ifstream file(tools::toNarrow(path), std::ios::binary);
    if (!file)
        throw parse_error(tools::formatMessage(L"Не удалось открыть файл [%1%]", path), 0, 0);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad())
        throw parse_error(tools::formatMessage(L"Не удалось прочитать файл [%1%]", path), 0, 0);
    return parseBytes(bytes.str(), path);
}

}  // namespace qz::xml_tools
