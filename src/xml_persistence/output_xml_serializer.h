#pragma once
// Writes named values of any described type into a document of the XML
// persistence format, each shared record once, into the table of its class.
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <typeinfo>
#include <unordered_map>

#include "meta/class.h"
#include "xml_persistence/xml_serializer.h"

namespace qz::xml_persistence {

class OutputXMLSerializer : public IXMLSerializer {
public:
    // Sets the XML library up and starts an empty document.
    explicit OutputXMLSerializer(std::shared_ptr<persistence::IValueRegistry> callerRegistry);

    void writeNamedValue(const std::wstring& name, const meta::IClass& descriptor, void* object);
    // Writes the document to the file, replacing it.
    void saveToFile(const std::wstring& path) const;
    // The document as the file would hold it.
    std::string documentText() const;

    // "NamedValues", made the first time.
    xercesc::DOMElement* namedValuesElement();
    // The "ReferencedValues" element of the descriptor's class, made the first time.
    xercesc::DOMElement* classTable(const meta::IClass& descriptor);
    // Appends the record, under its key, to its class table and writes its content there.
    void writeReferencedObject(const meta::IClass& descriptor, void* object, std::int32_t key);

    void visitString(const meta::IStringClass& descriptor, void* object) override;
    void visitPointer(const meta::IXPClass& descriptor, void* object) override;
    void visitContainer(const meta::IContainerClass& descriptor, void* object) override;
    void visitAggregate(const meta::IAggregateClass& descriptor, void* object) override;
    void visitPrimitive(const meta::IPrimitiveClass& descriptor, void* object) override;

protected:
    std::map<std::wstring, xercesc::DOMElement*> classTables;

private:
    // The descriptor of the pointee's own class. The registry is asked once
    // per class: a large document names the classes of many thousand records.
    const meta::IClass& dynamicClassOf(const meta::IXPClass& descriptor, const void* pointee);
    xercesc::DOMElement* appendElement(xercesc::DOMElement& parent, const std::wstring& name);
    void appendText(const std::wstring& text);

    std::unordered_map<const std::type_info*, const meta::IClass*> classesByType_;
};

}  // namespace qz::xml_persistence
