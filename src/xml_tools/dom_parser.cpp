#include "xml_tools/dom_parser.h"

#include <exception>
#include <new>
#include <optional>

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/util/BinInputStream.hpp>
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
#include "xml_tools/parser_messages.h"
#include "xml_tools/xml_text.h"
#include "xml_tools/xml_tools.h"

namespace qz::xml_tools {

using namespace xercesc;

namespace {

// Warnings pass; errors and fatal errors stop the parse with the parser's
// exception, which runParser turns into parse_error.
class ThrowingErrorHandler final : public ErrorHandler {
public:
    void warning(const SAXParseException&) override {}
    void error(const SAXParseException& exception) override { throw exception; }
    void fatalError(const SAXParseException& exception) override { throw exception; }
    void resetErrors() override {}
};

// A parser that neither validates nor accepts a document type. The scanner
// switch is reachable from a subclass only. It keeps the code of the error
// that stopped it, to be told in the user's language.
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

    void error(const unsigned int code, const XMLCh* const domain, const ErrTypes type,
               const XMLCh* const text, const XMLCh* const systemId, const XMLCh* const publicId,
               const XMLFileLoc line, const XMLFileLoc column) override {
        lastErrorText_ = parserErrorText(code, domain);
        XercesDOMParser::error(code, domain, type, text, systemId, publicId, line, column);
    }

    // The last error reported, in Russian; empty before any.
    const std::wstring& lastErrorText() const { return lastErrorText_; }

private:
    std::wstring lastErrorText_;
};

// Whether bytes hold anything a parser reads: more than blanks and a byte order mark.
bool holdsMarkup(const char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const bool blank = byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
        const bool byteOrderMark = byte == 0xEF || byte == 0xBB || byte == 0xBF;
        if (!blank && !byteOrderMark) return true;
    }
    return false;
}

// The bytes of a file handed to the parser as it asks for them, each piece
// checked first. A failure ends the input there and is kept for the parse
// to report: the parser has met only the end of its input.
class CheckedFileStream final : public BinInputStream {
public:
    CheckedFileStream(FileReader& file, MarkupCheck& check, std::exception_ptr& failure,
                      bool& markupRead)
        : file_(file), check_(check), failure_(failure), markupRead_(markupRead) {}

    XMLFilePos curPos() const override { return position_; }
    XMLSize_t readBytes(XMLByte* const toFill, const XMLSize_t maxToRead) override {
        if (failure_ || ended_) return 0;
        try {
            char* bytes = reinterpret_cast<char*>(toFill);
            const std::size_t count = file_.read(bytes, maxToRead);
            if (count == 0) {
                ended_ = true;
                check_.finish();
            } else {
                check_.feed(bytes, count);
                markupRead_ = markupRead_ || holdsMarkup(bytes, count);
            }
            position_ += count;
            return count;
        } catch (...) {
            failure_ = std::current_exception();
            return 0;
        }
    }
    const XMLCh* getContentType() const override { return nullptr; }

private:
    FileReader& file_;
    MarkupCheck& check_;
    std::exception_ptr& failure_;
    bool& markupRead_;
    XMLFilePos position_ = 0;
    bool ended_ = false;
};

class CheckedFileSource final : public InputSource {
public:
    CheckedFileSource(const XMLCh* systemId, FileReader& file, MarkupCheck& check,
                      std::exception_ptr& failure, bool& markupRead)
        : InputSource(systemId),
          file_(file),
          check_(check),
          failure_(failure),
          markupRead_(markupRead) {}

    BinInputStream* makeStream() const override {
        return new CheckedFileStream(file_, check_, failure_, markupRead_);
    }

private:
    FileReader& file_;
    MarkupCheck& check_;
    std::exception_ptr& failure_;
    bool& markupRead_;
};

parse_error unread(const file_error& error) {
    return parse_error(error.message(), 0, 0, parse_error::Kind::unread);
}

// The input's failure, which ended the parse, in the document's name.
[[noreturn]] void rethrowInputFailure(const std::exception_ptr& failure,
                                      const std::wstring& document) {
    try {
        std::rethrow_exception(failure);
    } catch (const file_error& error) {
        throw unread(error).in(document);
    } catch (const parse_error& error) {
        throw error.in(document);
    }
}

// Runs the parser over the source; its failures, and those of the input
// (inputFailure), become parse_error naming the document, in Russian. A
// document of nothing but blanks (markupRead false) is empty, with no place.
void runParser(PlainParser& parser, InputSource& source, const std::wstring& document,
               const bool& markupRead, const std::exception_ptr& inputFailure = nullptr) {
    ThrowingErrorHandler handler;
    parser.setErrorHandler(&handler);
    std::optional<parse_error> failure;
    try {
        parser.parse(source);
    } catch (const SAXParseException& error) {
        failure.emplace(parser.lastErrorText(), error.getLineNumber(), error.getColumnNumber());
    } catch (const parse_error& error) {
        failure.emplace(error);
    } catch (const OutOfMemoryException&) {
        throw std::bad_alloc();
    } catch (const XMLException& error) {
        failure.emplace(parserExceptionText(error.getCode()), 0, 0);
    } catch (const DOMException& error) {
        failure.emplace(parserExceptionText(error.code), 0, 0);
    }
    if (inputFailure) rethrowInputFailure(inputFailure, document);
    if (failure && !markupRead) throw parse_error(tools::translate(L"документ пуст"), 0, 0).in(document);
    if (failure) throw failure->in(document);
}

// Parses the file, piece by piece as the parser asks. Read by plain path: a
// URL made of the path would misread relative paths and names with blanks or "#".
void parseFileWith(PlainParser& parser, const std::wstring& path, const DocumentLimits& limits) {
    std::optional<FileReader> file;
    try {
        file.emplace(path);
    } catch (const file_error& error) {
        throw unread(error).in(path);
    }
    MarkupCheck check(limits);
    std::exception_ptr failure;
    bool markupRead = false;
    const std::u16string id = toXMLText(path);
    CheckedFileSource source(id.c_str(), *file, check, failure, markupRead);
    runParser(parser, source, path, markupRead, failure);
}

// Parses bytes held in memory, checked whole first.
void parseBytesWith(PlainParser& parser, const std::string& bytes, const std::wstring& systemId,
                    const DocumentLimits& limits) {
    try {
        MarkupCheck check(limits);
        check.feed(bytes.data(), bytes.size());
        check.finish();
    } catch (const parse_error& error) {
        throw error.in(systemId);
    }
    const std::u16string id = toXMLText(systemId);
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(),
                             id.c_str());
    source.setCopyBufToStream(false);  // the bytes outlive the parse; a large file is not copied
    runParser(parser, source, systemId, holdsMarkup(bytes.data(), bytes.size()));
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
        located([&] {
            events_.startElement(declaration.getFullName(), ScannedAttributes(attributes, count));
            // The scanner ends an empty element with its start.
            if (isEmpty) events_.endElement();
        });
    }
    void endElement(const XMLElementDecl&, const unsigned int, const bool,
                    const XMLCh* const) override {
        located([&] { events_.endElement(); });
    }
    void docCharacters(const XMLCh* const text, const XMLSize_t length, const bool) override {
        located([&] { events_.characters(text, length); });
    }
    void ignorableWhitespace(const XMLCh* const, const XMLSize_t, const bool) override {}

private:
    // A refusal of the reader stands where the scanner is now: the place is
    // gone once the parse has unwound.
    template <class Event>
    void located(const Event& event) {
        try {
            event();
        } catch (const parse_error& error) {
            const Locator* where = getScanner()->getLocator();
            throw error.in(L"", where->getLineNumber(), where->getColumnNumber());
        }
    }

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

DocumentPtr adoptDocument(PlainParser& parser, const std::wstring& systemId) {
    DocumentPtr document(parser.adoptDocument());
    if (!document || !document->getDocumentElement())
        throw parse_error(tools::translate(L"документ пуст"), 0, 0).in(systemId);
    return document;
}

}  // namespace

DocumentPtr parseBytes(const std::string& bytes, const std::wstring& systemId,
                       const DocumentLimits& limits) {
    XMLTools::initialize();
    PlainParser parser;
    parseBytesWith(parser, bytes, systemId, limits);
    return adoptDocument(parser, systemId);
}

DocumentPtr parseFile(const std::wstring& path, const DocumentLimits& limits) {
    XMLTools::initialize();
    PlainParser parser;
    parseFileWith(parser, path, limits);
    return adoptDocument(parser, path);
}

void readBytesEvents(const std::string& bytes, const std::wstring& systemId,
                     ElementEvents& events, const DocumentLimits& limits) {
    XMLTools::initialize();
    EventParser parser(events);
    parseBytesWith(parser, bytes, systemId, limits);
}

void readFileEvents(const std::wstring& path, ElementEvents& events,
                    const DocumentLimits& limits) {
    XMLTools::initialize();
    EventParser parser(events);
    parseFileWith(parser, path, limits);
}

void playDocument(const DOMDocument& document, ElementEvents& events) {
    playNode(document, events);
}

}  // namespace qz::xml_tools
