#include "xml_persistence/input_xml_serializer.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <typeinfo>

#include "meta/aggregate_class.h"
#include "meta/class_registry.h"
#include "meta/container_class.h"
#include "meta/pointer_class.h"
#include "meta/primitive_class.h"
#include "meta/string_class.h"
#include "persistence/serialization_error.h"
#include "tools/errors.h"
#include "xml_tools/dom_parser.h"
#include "xml_tools/xml_text.h"

namespace qz::xml_persistence {

using persistence::invalid_serialization_format;
using xercesc::DOMElement;
using xercesc::DOMNode;

InputXMLSerializer::InputXMLSerializer(std::shared_ptr<persistence::IValueRegistry> callerRegistry)
    : IXMLSerializer(std::move(callerRegistry)) {}

void InputXMLSerializer::parse(const std::wstring& path) {
    try {
        document = xml_tools::parseFile(path);
    } catch (const xml_tools::parse_error& error) {
        QZ_THROW(invalid_serialization_format, L"%1%", error.text());
    }
    classTables_.clear();
    tablesIndexed_ = false;
    currentElement = document->getDocumentElement();
    checkNodeType(currentElement, DOMNode::ELEMENT_NODE);
    checkNodeName(currentElement, L"Serialized");
}

void InputXMLSerializer::checkNodeType(const DOMNode* node, DOMNode::NodeType type) {
    if (node->getNodeType() != type)
        QZ_THROW(invalid_serialization_format, L"Некорректный тип узла, узел [%1%]",
                 xml_tools::fromXMLText(node->getNodeValue()));
}

void InputXMLSerializer::checkNodeName(const DOMElement* element, const std::wstring& name) {
    const std::wstring found = xml_tools::tagName(*element);
    if (found != name)
        QZ_THROW(invalid_serialization_format, L"Неверное имя узла [%1%], требуется [%2%]", found,
                 name);
}

DOMElement* InputXMLSerializer::uniqueChild(const std::wstring& name) const {
    DOMElement* match = nullptr;
    int count = 0;
    for (DOMElement* child = currentElement->getFirstElementChild(); child;
         child = child->getNextElementSibling()) {
        if (xml_tools::tagName(*child) != name) continue;
        match = child;
        ++count;
    }
    if (count != 1)
        QZ_THROW(invalid_serialization_format, L"Элемент [%1%] не найден или дублируется в [%2%]",
                 name, xml_tools::tagName(*currentElement));
    return match;
}

void InputXMLSerializer::readNamedValue(const std::wstring& name, const meta::IClass& descriptor,
                                        void* object) {
    QZ_ASSERT(document);
    const CurrentElement root(*this, document->getDocumentElement());
    const CurrentElement namedValues(*this, uniqueChild(L"NamedValues"));
    const CurrentElement value(*this, uniqueChild(name));
    descriptor.accept(*this, object);
}

namespace {

bool isText(const DOMNode* node) {
    const auto type = node->getNodeType();
    return type == DOMNode::TEXT_NODE || type == DOMNode::CDATA_SECTION_NODE;
}

// The texts the writer gives a number that is none ("inf", "-inf", "nan"),
// as that number; they must come back as written, for the model's checks
// to see them, not as a silent 0.
template <class T>
bool readNonFinite(const std::wstring& text, void* object) {
    T value;
    if (text == L"inf")
        value = std::numeric_limits<T>::infinity();
    else if (text == L"-inf")
        value = -std::numeric_limits<T>::infinity();
    else if (text == L"nan" || text == L"-nan")
        value = std::numeric_limits<T>::quiet_NaN();
    else
        return false;
    *static_cast<T*>(object) = value;
    return true;
}

// The registered class of a stored type name; a name of no class is a
// fault of the document, as in the binary stream.
const meta::IClass& storedClass(const std::wstring& typeName) {
    const auto& registry = meta::ClassRegistry::instance();
    if (!registry.isRegistered(typeName))
        QZ_THROW(invalid_serialization_format, L"Неизвестный класс [%1%] в документе", typeName);
    return registry.findClass(typeName);
}

}  // namespace

std::wstring InputXMLSerializer::currentText() const {
    // The value is the text that opens the element; anything else there is
    // no text. Later nodes other than text are not the value's and are passed over.
    const DOMNode* first = currentElement->getFirstChild();
    if (!first) return std::wstring();
    if (!isText(first)) checkNodeType(first, DOMNode::TEXT_NODE);
    std::wstring text;
    for (const DOMNode* child = first; child; child = child->getNextSibling()) {
        // A text may come in several nodes (a CDATA section between two texts).
        if (isText(child)) text += xml_tools::fromXMLText(child->getNodeValue());
    }
    return text;
}

void InputXMLSerializer::visitString(const meta::IStringClass& descriptor, void* object) {
    descriptor.fromString(object, currentText());
}

void InputXMLSerializer::visitPrimitive(const meta::IPrimitiveClass& descriptor, void* object) {
    const std::wstring text = currentText();
    if (descriptor.getType() == typeid(double) && readNonFinite<double>(text, object)) return;
    if (descriptor.getType() == typeid(float) && readNonFinite<float>(text, object)) return;
    try {
        descriptor.fromString(object, text);
    } catch (const meta::invalid_string_presentation& error) {
        // One error type for every fault of a document.
        throw invalid_serialization_format(error.what());
    }
}

void InputXMLSerializer::visitContainer(const meta::IContainerClass& descriptor, void* object) {
    const meta::IClass& elementClass = descriptor.getElementClass();
    // Direct children only: the elements of a nested container are its own.
    for (DOMElement* child = currentElement->getFirstElementChild(); child;
         child = child->getNextElementSibling()) {
        if (xml_tools::tagName(*child) != L"element") continue;
        const CurrentElement scope(*this, child);
        const persistence::NewValue element(elementClass);
        elementClass.accept(*this, element.get());
        descriptor.insert(object, element.get());
    }
}

void InputXMLSerializer::visitAggregate(const meta::IAggregateClass& descriptor, void* object) {
    meta::walkAncestors(descriptor, object, *this);
    for (const auto& [name, field] : descriptor.getFields()) {
        const CurrentElement scope(*this, uniqueChild(name));
        field->getClass().accept(*this, field->getAddress(object));
    }
}

void InputXMLSerializer::visitPointer(const meta::IXPClass& descriptor, void* object) {
    // The recursion into the record stays in this small frame; the texts
    // and checks live in resolvePointer's, which has returned by then.
    const PendingRecord pending = resolvePointer(descriptor, object);
    if (!pending.object) return;
    {
        const CurrentElement scope(*this, pending.element);
        const NestedRecord level(*this);
        pending.descriptor->accept(*this, pending.object.get());
    }
    descriptor.set(object, pending.object);
}

InputXMLSerializer::PendingRecord InputXMLSerializer::resolvePointer(
    const meta::IXPClass& descriptor, void* object) {
    const std::wstring typeName = xml_tools::attribute(*currentElement, L"class");
    const std::wstring uid = xml_tools::attribute(*currentElement, L"uid");
    if (uid == L"NULL") {
        descriptor.set(object, nullptr);
        return {};
    }
    std::int32_t key = 0;
    meta::IntClass::instance().fromString(&key, uid);
    const meta::IClass& actual = storedClass(typeName);
    // An object of an unrelated class behind this pointer would be used as
    // the declared class: refuse it, also when the caller holds it or it was
    // made for another pointer.
    if (!persistence::isKindOf(actual, descriptor.getPointeeClass()))
        QZ_THROW(invalid_serialization_format, L"Класс [%1%] не является классом [%2%]", typeName,
                 descriptor.getPointeeClass().getTypeName());
    if (callerRegistry && callerRegistry->contains(typeName, key)) {
        descriptor.set(object, callerRegistry->find(typeName, key));
        return {};
    }
    if (ownRegistry->contains(typeName, key)) {  // also closes cycles
        descriptor.set(object, ownRegistry->find(typeName, key));
        return {};
    }
    PendingRecord pending;
    pending.descriptor = &actual;
    pending.object = descriptor.makePointer(actual.newInstance());
    ownRegistry->add(typeName, key, pending.object);  // before its content: references back find it
    pending.element = recordElement(actual, key);
    return pending;
}

DOMElement* InputXMLSerializer::recordElement(const meta::IClass& descriptor, std::int32_t key) {
    const ClassTable& table = classTable(descriptor);
    const auto record = table.records.find(meta::IntClass::instance().toString(&key));
    if (record == table.records.end())
        QZ_THROW(invalid_serialization_format,
                 L"Объект класса [%1%] с первичным ключом [%2%] не найден в таблице [%3%]",
                 descriptor.getTypeName(), key, descriptor.getName());
    return record->second;
}

InputXMLSerializer::ClassTable& InputXMLSerializer::classTable(const meta::IClass& descriptor) {
    if (!tablesIndexed_) {
        // Tables are children of the root; a search of every level could
        // take a nested element of the same name for one. The first table
        // of a class is its table, as its first record of a key is the record.
        const DOMElement* root = document->getDocumentElement();
        for (DOMElement* child = root->getFirstElementChild(); child;
             child = child->getNextElementSibling()) {
            if (xml_tools::tagName(*child) != L"ReferencedValues") continue;
            ClassTable& table = classTables_[xml_tools::attribute(*child, L"class")];
            if (!table.element) table.element = child;
        }
        tablesIndexed_ = true;
    }
    const auto found = classTables_.find(descriptor.getTypeName());
    if (found == classTables_.end() || !found->second.element)
        QZ_THROW(invalid_serialization_format, L"Элемент [%1%] для класса [%2%] не найден",
                 L"ReferencedValues", descriptor.getTypeName());
    ClassTable& table = found->second;
    if (!table.indexed) {
        for (DOMElement* child = table.element->getFirstElementChild(); child;
             child = child->getNextElementSibling())
            table.records.emplace(xml_tools::attribute(*child, L"uid"), child);
        table.indexed = true;
    }
    return table;
}

DOMElement* InputXMLSerializer::findClassTable(const meta::IClass& descriptor) {
    return classTable(descriptor).element;
}

void InputXMLSerializer::readReferencedObject(const std::wstring& typeName, std::int32_t key,
                                              void* object) {
    const meta::IClass& descriptor = storedClass(typeName);
    const CurrentElement scope(*this, recordElement(descriptor, key));
    const NestedRecord level(*this);
    descriptor.accept(*this, object);
}

}  // namespace qz::xml_persistence
