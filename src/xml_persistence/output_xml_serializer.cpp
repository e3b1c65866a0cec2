/*
 * Turns described values into a tree of XML elements. Each descriptor calls back the visit method
 * for its kind, which writes into current_; scoped changes of current_ move down into a child and
 * back. Values nest in place, but a pointer leaves only a class and key behind, and its object
 * goes into the table of its class. The tables, the cached classes and the named values element
 * last as long as the writer, so all values written by one writer share their records.
 */
#include "xml_persistence/output_xml_serializer.h"

#include <fstream>
#include <stdexcept>

#include "meta/aggregate_class.h"
#include "meta/class_registry.h"
#include "meta/container_class.h"
#include "meta/pointer_class.h"
#include "meta/primitive_class.h"
#include "meta/string_class.h"
#include "persistence/id_manager.h"
#include "tools/errors.h"
#include "tools/text.h"
#include "xml_tools/dom_element_sink.h"
#include "xml_tools/dom_writer.h"
#include "xml_tools/xml_text.h"

namespace qz::xml_persistence {

namespace {

// The writer's own DOM document, made before the sink that writes into it.
xml_tools::DocumentPtr newSerializedDocument() { return xml_tools::newDocument(L"Serialized"); }

}  // namespace

// The base is built first, so document can be filled inside the initialiser of ownSink_; sink_ and
// current_ then depend on ownSink_, which makes the declaration order of the members matter.
OutputXMLSerializer::OutputXMLSerializer(
    std::shared_ptr<persistence::IValueRegistry> callerRegistry)
    : IXMLSerializer(std::move(callerRegistry)),
      ownSink_(std::make_unique<xml_tools::DomElementSink>(
          *(document = newSerializedDocument()))),
      sink_(*ownSink_),
      current_(sink_.root()) {}

OutputXMLSerializer::OutputXMLSerializer(
    std::shared_ptr<persistence::IValueRegistry> callerRegistry, xml_tools::ElementSink& sink)
    : IXMLSerializer(std::move(callerRegistry)), sink_(sink), current_(sink.root()) {}

OutputXMLSerializer::~OutputXMLSerializer() = default;

// The flag, not the handle, tells whether the element exists, since 0 can be a real handle: in
// CompactTree it is the root.
OutputXMLSerializer::Element OutputXMLSerializer::namedValuesElement() {
    // Named values come before the class tables, also when a table exists already.
    if (!hasNamedValues_) namedValues_ = sink_.prependElement(sink_.root(), L"NamedValues");
    hasNamedValues_ = true;
    return namedValues_;
}

// Names are not compared with earlier ones: a second call with the same name appends a second
// element, while the reader expects one child of that name.
void OutputXMLSerializer::writeNamedValue(const std::wstring& name,
                                          const meta::IClass& descriptor, void* object) {
    const CurrentNode scope(current_, sink_.appendElement(namedValuesElement(), name));
    descriptor.accept(*this, object);
}

// Tables are found by the address of the descriptor, so a class must be described by the same
// object each time to keep its records in one table.
OutputXMLSerializer::Element OutputXMLSerializer::classTable(const meta::IClass& descriptor) {
    const auto found = classTables_.find(&descriptor);
    if (found != classTables_.end()) return found->second;
    const Element table = sink_.appendElement(sink_.root(), L"ReferencedValues");
    sink_.setAttribute(table, L"class", descriptor.getTypeName());
    classTables_.emplace(&descriptor, table);
    return table;
}

// The scope moves current_ from the pointer's element to the record and back. If record A points
// to B of the same class, B becomes the next child of the table after A, not a child of A.
void OutputXMLSerializer::writeReferencedObject(const meta::IClass& descriptor, void* object,
                                                std::int32_t key) {
    // Appended before its content, so records met inside follow it.
    const Element element = sink_.appendElement(classTable(descriptor), descriptor.getName());
    sink_.setAttribute(element, L"uid", meta::IntClass::instance().toString(&key));
    const CurrentNode scope(current_, element);
    const NestedRecord level(*this);
    descriptor.accept(*this, object);
}

void OutputXMLSerializer::visitString(const meta::IStringClass& descriptor, void* object) {
    sink_.appendText(current_, descriptor.toString(object));
}

void OutputXMLSerializer::visitPrimitive(const meta::IPrimitiveClass& descriptor, void* object) {
    sink_.appendText(current_, descriptor.toString(object));
}

// An empty container leaves its element without children.
void OutputXMLSerializer::visitContainer(const meta::IContainerClass& descriptor, void* object) {
    const meta::IClass& elementClass = descriptor.getElementClass();
    const auto iterator = descriptor.newIterator(object);
    while (iterator->hasNext()) {
        void* value = iterator->next();
        const CurrentNode scope(current_, sink_.appendElement(current_, L"element"));
        elementClass.accept(*this, value);
    }
}

void OutputXMLSerializer::visitAggregate(const meta::IAggregateClass& descriptor, void* object) {
    meta::walkAncestors(descriptor, object, *this);
    for (const auto& [name, field] : descriptor.getFields()) {
        const CurrentNode scope(current_, sink_.appendElement(current_, name));
        field->getClass().accept(*this, field->getAddress(object));
    }
    for (const auto& [name, property] : descriptor.getProperties()) {
        // The property hands out a value held by a shared pointer, not an address inside the
        // object as a field does, so it must be kept until the visit has written it.
        const std::shared_ptr<void> value = property->getValue(object);
        const CurrentNode scope(current_, sink_.appendElement(current_, name));
        property->getClass().accept(*this, value.get());
    }
}

void OutputXMLSerializer::visitPointer(const meta::IXPClass& descriptor, void* object) {
    const std::shared_ptr<void> pointee = descriptor.get(object);
    if (!pointee) {
        // With no object to ask for its own class, the declared pointee class is written.
        sink_.setAttribute(current_, L"class", descriptor.getPointeeClass().getTypeName());
        sink_.setAttribute(current_, L"uid", L"NULL");
        return;
    }
    const meta::IClass& actual = dynamicClassOf(descriptor, pointee.get());
    std::int32_t key = persistence::IdManager::instance().identify(actual, pointee.get());
    // Both attributes are set on the pointer's element before the record is begun, so a repeated
    // reference is complete even when enterForWriting returns false and no record is written.
    sink_.setAttribute(current_, L"class", actual.getTypeName());
    sink_.setAttribute(current_, L"uid", meta::IntClass::instance().toString(&key));
    if (enterForWriting(actual.getTypeName(), key, pointee))
        writeReferencedObject(actual, pointee.get(), key);
}

const meta::IClass& OutputXMLSerializer::dynamicClassOf(const meta::IXPClass& descriptor,
                                                       const void* pointee) {
    // The key is the address of the type_info; a second type_info object for the same type would
    // only cost another registry search. The cache keeps the descriptor's address, so the
    // descriptor must outlive the writer.
    const std::type_info& type = descriptor.getPointeeClass().getObjectType(pointee);
    const auto known = classesByType_.find(&type);
    if (known != classesByType_.end()) return *known->second;
    const meta::IClass& found = meta::ClassRegistry::instance().findClassByType(type);
    classesByType_.emplace(&type, &found);
    return found;
}

std::string OutputXMLSerializer::documentText() const {
    if (!document) QZ_THROW(std::logic_error, L"Документ записан не в DOM");
    return xml_tools::documentText(*document);
}

void OutputXMLSerializer::saveToFile(const std::wstring& path) const {
    // The text is made before the file is opened, because opening empties it: a failure here
    // leaves the old file as it was.
    const std::string text = documentText();
    std::ofstream file(tools::toNarrow(path), std::ios::binary | std::ios::trunc);
    if (!file) QZ_THROW(std::runtime_error, L"Не удалось создать файл [%1%]", path);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffered bytes, so the stream is checked afterwards to catch a write
    // that fails only then.
    file.close();
    if (!file) QZ_THROW(std::runtime_error, L"Ошибка записи файла [%1%]", path);
}

}  // namespace qz::xml_persistence
