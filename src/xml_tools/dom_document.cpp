/*
 * Wraps the Xerces DOM calls that need text converted between std::wstring and the parser's
 * UTF-16, so callers handle wide strings only. A document starts in newDocument, which sets the
 * library up first; elements made later belong to their document but stay outside its tree until
 * the caller inserts them. Failures to create a document or element or to set an attribute leave
 * as std::invalid_argument carrying the name concerned.
 */
#include "xml_tools/dom_document.h"

#include <stdexcept>

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/dom/DOMNodeList.hpp>

#include "tools/errors.h"
#include "xml_tools/xml_text.h"
#include "xml_tools/xml_tools.h"

namespace qz::xml_tools {

using namespace xercesc;

namespace {

// Being noreturn, this lets the catch blocks of value-returning functions end without a return
// statement.
[[noreturn]] void throwDomError(const DOMException& error, const std::wstring& name) {
    QZ_THROW(std::invalid_argument, L"Ошибка DOM [%1%] для имени [%2%]",
             fromXMLText(error.getMessage()), name);
}

}  // namespace

DocumentPtr newDocument(const std::wstring& rootName) {
    XMLTools::initialize();
    DOMImplementation* implementation =
        DOMImplementationRegistry::getDOMImplementation(toXMLText(L"Core").c_str());
    QZ_ASSERT(implementation);
    try {
        return DocumentPtr(
            implementation->createDocument(nullptr, toXMLText(rootName).c_str(), nullptr));
    } catch (const DOMException& error) {
        throwDomError(error, rootName);
    }
}

DOMElement* createElement(DOMDocument& document, const std::wstring& name) {
    try {
        // The converted string is a temporary that lives until the call returns, so its c_str()
        // must not be kept.
        return document.createElement(toXMLText(name).c_str());
    } catch (const DOMException& error) {
        throwDomError(error, name);
    }
}

void setAttribute(DOMElement& element, const std::wstring& name, const std::wstring& value) {
    try {
        element.setAttribute(toXMLText(name).c_str(), toXMLText(value).c_str());
    } catch (const DOMException& error) {
        throwDomError(error, name);
    }
}

std::wstring attribute(const DOMElement& element, const std::wstring& name) {
    return fromXMLText(element.getAttribute(toXMLText(name).c_str()));
}

std::wstring tagName(const DOMElement& element) { return fromXMLText(element.getTagName()); }

// Only direct children count: for a<b>c</b>d the result is "ad", without the "c" of the nested
// element.
std::wstring joinedText(const DOMNode& node) {
    std::wstring text;
    for (const DOMNode* child = node.getFirstChild(); child; child = child->getNextSibling()) {
        const auto type = child->getNodeType();
        if (type == DOMNode::TEXT_NODE || type == DOMNode::CDATA_SECTION_NODE)
            text += fromXMLText(child->getNodeValue());
    }
    return text;
}

std::wstring documentName(const DOMDocument& document) {
    const std::wstring url = fromXMLText(document.getDocumentURI());
    const std::wstring scheme = L"file://";
    // A URL shorter than the scheme compares unequal and is returned whole.
    return url.compare(0, scheme.size(), scheme) == 0 ? url.substr(scheme.size()) : url;
}

}  // namespace qz::xml_tools
