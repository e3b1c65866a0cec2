#include "xml_persistence/output_xml_serializer.h"

#include <fstream>
#include <stdexcept>

#include <xercesc/dom/DOMText.hpp>

#include "meta/aggregate_class.h"
#include "meta/class_registry.h"
#include "meta/container_class.h"
#include "meta/pointer_class.h"
#include "meta/primitive_class.h"
#include "meta/string_class.h"
#include "persistence/id_manager.h"
#include "tools/errors.h"
#include "tools/text.h"
#include "xml_tools/dom_writer.h"
#include "xml_tools/xml_text.h"

namespace qz::xml_persistence {

using xercesc::DOMElement;

OutputXMLSerializer::OutputXMLSerializer(
    std::shared_ptr<persistence::IValueRegistry> callerRegistry)
    : IXMLSerializer(std::move(callerRegistry)) {
    document = xml_tools::newDocument(L"Serialized");
    currentElement = document->getDocumentElement();
}

DOMElement* OutputXMLSerializer::appendElement(DOMElement& parent, const std::wstring& name) {
    DOMElement* element = xml_tools::createElement(*document, name);
    parent.appendChild(element);
    return element;
}

void OutputXMLSerializer::appendText(const std::wstring& text) {
    currentElement->appendChild(document->createTextNode(xml_tools::toXMLText(text).c_str()));
}

DOMElement* OutputXMLSerializer::namedValuesElement() {
    DOMElement* root = document->getDocumentElement();
    for (auto* child = root->getFirstElementChild(); child; child = child->getNextElementSibling())
        if (xml_tools::tagName(*child) == L"NamedValues") return child;
    // Named values come before the class tables, also when a table exists already.
    DOMElement* element = xml_tools::createElement(*document, L"NamedValues");
    root->insertBefore(element, root->getFirstChild());
    return element;
}

void OutputXMLSerializer::writeNamedValue(const std::wstring& name,
                                          const meta::IClass& descriptor, void* object) {
    DOMElement* element = appendElement(*namedValuesElement(), name);
    const CurrentElement scope(*this, element);
    descriptor.accept(*this, object);
}

DOMElement* OutputXMLSerializer::classTable(const meta::IClass& descriptor) {
    const std::wstring& typeName = descriptor.getTypeName();
    const auto found = classTables.find(typeName);
    if (found != classTables.end()) return found->second;
    DOMElement* table = appendElement(*document->getDocumentElement(), L"ReferencedValues");
    xml_tools::setAttribute(*table, L"class", typeName);
    classTables.emplace(typeName, table);
    return table;
}

void OutputXMLSerializer::writeReferencedObject(const meta::IClass& descriptor, void* object,
                                                std::int32_t key) {
    DOMElement* table = classTable(descriptor);
    DOMElement* element = xml_tools::createElement(*document, descriptor.getName());
    xml_tools::setAttribute(*element, L"uid", meta::IntClass::instance().toString(&key));
    // Appended before its content, so records met inside follow it.
    table->appendChild(element);
    const CurrentElement scope(*this, element);
    const NestedRecord level(*this);
    descriptor.accept(*this, object);
}

void OutputXMLSerializer::visitString(const meta::IStringClass& descriptor, void* object) {
    appendText(descriptor.toString(object));
}

void OutputXMLSerializer::visitPrimitive(const meta::IPrimitiveClass& descriptor, void* object) {
    appendText(descriptor.toString(object));
}

void OutputXMLSerializer::visitContainer(const meta::IContainerClass& descriptor, void* object) {
    const meta::IClass& elementClass = descriptor.getElementClass();
    const auto iterator = descriptor.newIterator(object);
    while (iterator->hasNext()) {
        void* value = iterator->next();
        const CurrentElement scope(*this, appendElement(*currentElement, L"element"));
        elementClass.accept(*this, value);
    }
}

void OutputXMLSerializer::visitAggregate(const meta::IAggregateClass& descriptor, void* object) {
    meta::walkAncestors(descriptor, object, *this);
    for (const auto& [name, field] : descriptor.getFields()) {
        const CurrentElement scope(*this, appendElement(*currentElement, name));
        field->getClass().accept(*this, field->getAddress(object));
    }
    for (const auto& [name, property] : descriptor.getProperties()) {
        const std::shared_ptr<void> value = property->getValue(object);
        const CurrentElement scope(*this, appendElement(*currentElement, name));
        property->getClass().accept(*this, value.get());
    }
}

void OutputXMLSerializer::visitPointer(const meta::IXPClass& descriptor, void* object) {
    const std::shared_ptr<void> pointee = descriptor.get(object);
    if (!pointee) {
        xml_tools::setAttribute(*currentElement, L"class",
                                descriptor.getPointeeClass().getTypeName());
        xml_tools::setAttribute(*currentElement, L"uid", L"NULL");
        return;
    }
    const meta::IClass& actual = dynamicClassOf(descriptor, pointee.get());
    std::int32_t key = persistence::IdManager::instance().identify(actual, pointee.get());
    xml_tools::setAttribute(*currentElement, L"class", actual.getTypeName());
    xml_tools::setAttribute(*currentElement, L"uid", meta::IntClass::instance().toString(&key));
    if (enterForWriting(actual.getTypeName(), key, pointee))
        writeReferencedObject(actual, pointee.get(), key);
}

const meta::IClass& OutputXMLSerializer::dynamicClassOf(const meta::IXPClass& descriptor,
                                                       const void* pointee) {
    const std::type_info& type = descriptor.getPointeeClass().getObjectType(pointee);
    const auto known = classesByType_.find(&type);
    if (known != classesByType_.end()) return *known->second;
    const meta::IClass& found = meta::ClassRegistry::instance().findClassByType(type);
    classesByType_.emplace(&type, &found);
    return found;
}

std::string OutputXMLSerializer::documentText() const {
    return xml_tools::documentText(*document);
}

void OutputXMLSerializer::saveToFile(const std::wstring& path) const {
    const std::string text = documentText();
    std::ofstream file(tools::toNarrow(path), std::ios::binary | std::ios::trunc);
    if (!file) QZ_THROW(std::runtime_error, L"Не удалось создать файл [%1%]", path);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.close();
    if (!file) QZ_THROW(std::runtime_error, L"Ошибка записи файла [%1%]", path);
}

}  // namespace qz::xml_persistence
