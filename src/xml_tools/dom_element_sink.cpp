/*
 * Carries out the sink's operations on the Xerces document through the helpers of dom_document.
 * Each new element is created by the document first, then linked under its parent, and its handle
 * is returned for later calls.
 */
#include "xml_tools/dom_element_sink.h"

#include <xercesc/dom/DOMText.hpp>

#include "xml_tools/dom_document.h"
#include "xml_tools/xml_text.h"

namespace qz::xml_tools {

ElementSink::Element DomElementSink::root() { return handleOf(document_.getDocumentElement()); }

ElementSink::Element DomElementSink::appendElement(Element parent, const std::wstring& name) {
    xercesc::DOMElement* element = createElement(document_, name);
    elementOf(parent)->appendChild(element);
    return handleOf(element);
}

ElementSink::Element DomElementSink::prependElement(Element parent, const std::wstring& name) {
    xercesc::DOMElement* element = createElement(document_, name);
    // With no children yet, getFirstChild is null and insertBefore then appends, so an empty
    // parent needs no special case.
    elementOf(parent)->insertBefore(element, elementOf(parent)->getFirstChild());
    return handleOf(element);
}

void DomElementSink::setAttribute(Element element, const std::wstring& name,
                                  const std::wstring& value) {
    // The qualification is needed: unqualified, the name would find this member instead of the
    // free function.
    xml_tools::setAttribute(*elementOf(element), name, value);
}

void DomElementSink::appendText(Element element, const std::wstring& text) {
    elementOf(element)->appendChild(document_.createTextNode(toXMLText(text).c_str()));
}

}  // namespace qz::xml_tools
