#pragma once
// The base of the two serializers of the XML persistence format: a DOM
// document and the element that the next visit writes into or reads from.
//
// The document: root "Serialized"; a child "NamedValues" with one element
// per named value; then one "ReferencedValues" element per record class
// reached through pointers (attribute "class": the type name), holding one
// element per record (attribute "uid": its key). A pointer is an element
// with the attributes "class" and "uid" ("NULL" for an empty pointer).
#include <memory>

#include <xercesc/dom/DOMElement.hpp>

#include "persistence/serializer.h"
#include "tools/scoped_value.h"
#include "xml_tools/dom_document.h"

namespace qz::xml_persistence {

class IXMLSerializer : public persistence::ISerializer {
public:
    explicit IXMLSerializer(std::shared_ptr<persistence::IValueRegistry> callerRegistry)
        : ISerializer(std::move(callerRegistry)) {}
    virtual ~IXMLSerializer() = default;

    xml_tools::DocumentPtr document;
    xercesc::DOMElement* currentElement = nullptr;

protected:
    template <class T>
    using ScopedValue = tools::ScopedValue<T>;

    // Makes an element current for one scope.
    class CurrentElement : ScopedValue<xercesc::DOMElement*> {
    public:
        CurrentElement(IXMLSerializer& serializer, xercesc::DOMElement* element)
            : ScopedValue(serializer.currentElement, element) {}
    };
};

}  // namespace qz::xml_persistence
