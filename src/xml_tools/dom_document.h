#pragma once
// Ownership of DOM documents and the few DOM steps the program repeats.
#include <memory>
#include <string>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>

namespace qz::xml_tools {

struct ReleaseDocument {
    void operator()(xercesc::DOMDocument* document) const { document->release(); }
};
// The one owner of a document and, through it, of every node in it.
using DocumentPtr = std::unique_ptr<xercesc::DOMDocument, ReleaseDocument>;

// A new document of the "Core" DOM implementation, without namespace and
// document type, whose root element is named rootName. Sets the library up.
DocumentPtr newDocument(const std::wstring& rootName);

// A new element of the document; an invalid XML name throws std::invalid_argument.
xercesc::DOMElement* createElement(xercesc::DOMDocument& document, const std::wstring& name);
void setAttribute(xercesc::DOMElement& element, const std::wstring& name,
                  const std::wstring& value);
// The attribute's value, the empty text when it is absent.
std::wstring attribute(const xercesc::DOMElement& element, const std::wstring& name);
std::wstring tagName(const xercesc::DOMElement& element);

// The name a parsed document was read under (parseFile's path), from the
// URL the parser made of it: an absolute path is "file://" and the path.
std::wstring documentName(const xercesc::DOMDocument& document);

// The text and CDATA children of node joined, in document order.
std::wstring joinedText(const xercesc::DOMNode& node);

}  // namespace qz::xml_tools
