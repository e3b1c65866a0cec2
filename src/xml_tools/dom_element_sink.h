/*
 * Lets code written against the element sink build a DOM tree directly. Handles are the element
 * pointers themselves in another type, so no lookup table is kept and the document must outlive
 * both sink and handles.
 */
#pragma once
// Element writing into a Xerces DOM document, which the sink does not own.
#include <xercesc/dom/DOMDocument.hpp>

#include "xml_tools/element_sink.h"

namespace qz::xml_tools {

class DomElementSink final : public ElementSink {
public:
    explicit DomElementSink(xercesc::DOMDocument& document) : document_(document) {}

    // The cast is undone by elementOf; only handles made here may be passed to it.
    static Element handleOf(xercesc::DOMElement* element) {
        return reinterpret_cast<Element>(element);
    }
    static xercesc::DOMElement* elementOf(Element element) {
        return reinterpret_cast<xercesc::DOMElement*>(element);
    }

    Element root() override;
    Element appendElement(Element parent, const std::wstring& name) override;
    Element prependElement(Element parent, const std::wstring& name) override;
    void setAttribute(Element element, const std::wstring& name, const std::wstring& value) override;
    void appendText(Element element, const std::wstring& text) override;

private:
    xercesc::DOMDocument& document_;
};

}  // namespace qz::xml_tools
