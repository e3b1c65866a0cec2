#include "xml_tools/dom_parser.h"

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

}  // namespace

parse_error::parse_error(const std::wstring& message, std::uint64_t line, std::uint64_t column)
    : std::runtime_error(tools::toNarrow(message)), message_(message), line_(line), column_(column) {}

DocumentPtr parseBytes(const std::string& bytes, const std::wstring& systemId) {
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
