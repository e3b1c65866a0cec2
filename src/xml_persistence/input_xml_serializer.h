#pragma once
// Reads named values from a document of the XML persistence format,
// creating each stored record once and resolving every pointer to it.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include <xercesc/dom/DOMNode.hpp>

#include "meta/class.h"
#include "xml_persistence/xml_serializer.h"

namespace qz::xml_persistence {

class InputXMLSerializer : public IXMLSerializer {
public:
    explicit InputXMLSerializer(std::shared_ptr<persistence::IValueRegistry> callerRegistry);
    ~InputXMLSerializer() override { releaseInterruptedRecords(); }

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
    xercesc::DOMElement* findClassTable(const meta::IClass& descriptor);
    // Fills object from the record of that key in its class table.
    void readReferencedObject(const std::wstring& typeName, std::int32_t key, void* object);

    void visitString(const meta::IStringClass& descriptor, void* object) override;
    void visitPointer(const meta::IXPClass& descriptor, void* object) override;
    void visitContainer(const meta::IContainerClass& descriptor, void* object) override;
    void visitAggregate(const meta::IAggregateClass& descriptor, void* object) override;
    void visitPrimitive(const meta::IPrimitiveClass& descriptor, void* object) override;

private:
    // A class table and its records by "uid" text, indexed on first use so
    // that each reference is found without scanning the table.
    struct ClassTable {
        xercesc::DOMElement* element = nullptr;
        std::unordered_map<std::wstring, xercesc::DOMElement*> records;
        bool indexed = false;
    };
    ClassTable& classTable(const meta::IClass& descriptor);
    // The record element of that class and key; invalid_serialization_format when absent.
    xercesc::DOMElement* recordElement(const meta::IClass& descriptor, std::int32_t key);

    // A record made for a pointer, still to be filled from its element.
    struct PendingRecord {
        const meta::IClass* descriptor = nullptr;
        std::shared_ptr<void> object;
        xercesc::DOMElement* element = nullptr;
    };
    // Sets the pointer when it is empty or its record known (and returns no
    // object); else makes and registers the record and returns it to be filled.
    PendingRecord resolvePointer(const meta::IXPClass& descriptor, void* object);
    // Where a record of the class with that key was searched for; all
    // indexes are built on the document of the last parse.
    std::map<std::wstring, ClassTable> classTables_;
    bool tablesIndexed_ = false;

    // The text of the current element: its text and CDATA children joined;
    // an element that opens with anything but text holds no text value.
    std::wstring currentText() const;
};

}  // namespace qz::xml_persistence
