#pragma once
// Reads named values from a document of the XML persistence format,
// creating each stored record once and resolving every pointer to it.
#include <cstdint>
#include <string>

#include <xercesc/dom/DOMNode.hpp>

#include "meta/class.h"
#include "xml_persistence/xml_serializer.h"

namespace qz::xml_persistence {

class InputXMLSerializer : public IXMLSerializer {
public:
    explicit InputXMLSerializer(std::shared_ptr<persistence::IValueRegistry> callerRegistry);

    // Loads the document at a plain path and checks its root; must precede
    // reading. Every failure throws persistence::invalid_serialization_format.
    void parse(const std::wstring& path);
    // Fills object, of the descriptor's type, from the named value.
    void readNamedValue(const std::wstring& name, const meta::IClass& descriptor, void* object);

    // The one child element of that name of the current element; other
    // levels are not searched, so nested values of the same name do not count.
    xercesc::DOMElement* uniqueChild(const std::wstring& name) const;
    static void checkNodeType(const xercesc::DOMNode* node, xercesc::DOMNode::NodeType type);
    static void checkNodeName(const xercesc::DOMElement* element, const std::wstring& name);
    // The "ReferencedValues" element of the descriptor's class.
    xercesc::DOMElement* findClassTable(const meta::IClass& descriptor) const;
    // Fills object from the record of that key in its class table.
    void readReferencedObject(const std::wstring& typeName, std::int32_t key, void* object);

    void visitString(const meta::IStringClass& descriptor, void* object) override;
    void visitPointer(const meta::IXPClass& descriptor, void* object) override;
    void visitContainer(const meta::IContainerClass& descriptor, void* object) override;
    void visitAggregate(const meta::IAggregateClass& descriptor, void* object) override;
    void visitPrimitive(const meta::IPrimitiveClass& descriptor, void* object) override;

private:
    // The text of the current element: its text and CDATA children joined;
    // an element that opens with anything but text holds no text value.
    std::wstring currentText() const;
};

}  // namespace qz::xml_persistence
