#pragma once
// Writes named values of any described type into a document of the XML
// persistence format, each shared record once, into the table of its class.
// The document is a DOM of the writer's own, or any other element sink.
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>

#include "meta/class.h"
#include "xml_persistence/xml_serializer.h"
#include "xml_tools/element_sink.h"

namespace qz::xml_persistence {

class OutputXMLSerializer : public IXMLSerializer {
public:
    using Element = xml_tools::ElementSink::Element;

    // Sets the XML library up and starts an empty DOM document.
    explicit OutputXMLSerializer(std::shared_ptr<persistence::IValueRegistry> callerRegistry);
    // Writes into sink, whose root the caller has made, and leaves document empty.
    OutputXMLSerializer(std::shared_ptr<persistence::IValueRegistry> callerRegistry,
                        xml_tools::ElementSink& sink);
    ~OutputXMLSerializer() override;

    void writeNamedValue(const std::wstring& name, const meta::IClass& descriptor, void* object);
    // Writes the document to the file, replacing it.
    void saveToFile(const std::wstring& path) const;
    // The document as the file would hold it. Both need the DOM document.
    std::string documentText() const;

    // "NamedValues", made the first time, before any class table.
    Element namedValuesElement();
    // The "ReferencedValues" element of the descriptor's class, made the first time.
    Element classTable(const meta::IClass& descriptor);
    // Appends the record, under its key, to its class table and writes its content there.
    void writeReferencedObject(const meta::IClass& descriptor, void* object, std::int32_t key);

    void visitString(const meta::IStringClass& descriptor, void* object) override;
    void visitPointer(const meta::IXPClass& descriptor, void* object) override;
    void visitContainer(const meta::IContainerClass& descriptor, void* object) override;
    void visitAggregate(const meta::IAggregateClass& descriptor, void* object) override;
    void visitPrimitive(const meta::IPrimitiveClass& descriptor, void* object) override;

private:
    using CurrentNode = ScopedValue<Element>;

    // The descriptor of the pointee's own class. The registry is asked once
    // per class: a large document names the classes of many thousand records.
    const meta::IClass& dynamicClassOf(const meta::IXPClass& descriptor, const void* pointee);

    std::unique_ptr<xml_tools::ElementSink> ownSink_;  // the DOM's, when the writer has one
    xml_tools::ElementSink& sink_;
    Element current_;
    Element namedValues_ = 0;
    bool hasNamedValues_ = false;
    // By descriptor: a large document looks a table up for every record.
    std::unordered_map<const meta::IClass*, Element> classTables_;
    std::unordered_map<const std::type_info*, const meta::IClass*> classesByType_;
};

}  // namespace qz::xml_persistence
