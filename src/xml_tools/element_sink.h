#pragma once
// What a writer of XML elements needs of the tree it builds: elements
// appended or put first under a parent, attributes and text. The DOM and the
// compact tree of the report input both take it, so one writer fills either.
#include <cstdint>
#include <string>

namespace qz::xml_tools {

class ElementSink {
public:
    // A handle of an element of this sink; meaningless to any other.
    using Element = std::uintptr_t;

    virtual ~ElementSink() = default;

    virtual Element root() = 0;
    // A new last child of parent; an invalid XML name throws std::invalid_argument.
    virtual Element appendElement(Element parent, const std::wstring& name) = 0;
    // A new first child of parent, before any text or element there.
    virtual Element prependElement(Element parent, const std::wstring& name) = 0;
    // Sets the attribute, replacing a value it has.
    virtual void setAttribute(Element element, const std::wstring& name,
                              const std::wstring& value) = 0;
    // Appends a text child.
    virtual void appendText(Element element, const std::wstring& text) = 0;
};

}  // namespace qz::xml_tools
