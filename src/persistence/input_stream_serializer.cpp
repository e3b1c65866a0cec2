/*
 * Rebuilds objects from a binary stream: a class descriptor calls back the visit for its kind,
 * which fills the value it is given. Composite visits recurse through accept down to primitives
 * and strings, whose bytes all pass through readBytes, so a short stream is noticed in one place.
 * Objects behind pointers are registered by class name and key, so that repeated and circular
 * references lead to one object.
 */
#include "persistence/input_stream_serializer.h"

#include <algorithm>
#include <memory>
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

namespace qz::persistence {
namespace {

// Strings are read in pieces of this size, so that a corrupt length costs
// no more memory than the bytes that really follow it.
constexpr std::size_t readChunk = 64 * 1024;

}  // namespace

InputStreamSerializer::InputStreamSerializer(std::shared_ptr<IValueRegistry> callerRegistry,
                                             std::shared_ptr<std::istream> stream,
                                             bool staticTyping)
    : ISerializer(std::move(callerRegistry)), stream(std::move(stream)), staticTyping(staticTyping) {
    // The this-> matters: the parameter of the same name was moved from and is null here.
    QZ_ASSERT(this->stream);
}

void InputStreamSerializer::readBytes(void* bytes, std::size_t count) {
    if (count == 0) return;
    stream->read(static_cast<char*>(bytes), static_cast<std::streamsize>(count));
    // Reading exactly up to the last byte passes; asking for more than is left does not.
    if (!*stream || static_cast<std::size_t>(stream->gcount()) != count)
        QZ_THROW(invalid_serialization_format, L"Неожиданный конец потока");
}

std::int32_t InputStreamSerializer::readInt() {
    std::int32_t value = 0;
    visitPrimitive(meta::IntClass::instance(), &value);
    return value;
}

bool InputStreamSerializer::readBool() {
    bool value = false;
    visitPrimitive(meta::BoolClass::instance(), &value);
    return value;
}

void InputStreamSerializer::visitPrimitive(const meta::IPrimitiveClass& descriptor, void* object) {
    unsigned char bytes[16];
    const std::size_t size = descriptor.getSize();
    QZ_ASSERT(size <= sizeof bytes);
    readBytes(bytes, size);
    // The writer stores a flag (and the end mark of a container) as 0 or 1.
    if (descriptor.getType() == typeid(bool) && bytes[0] > 1)
        QZ_THROW(invalid_serialization_format, L"Неверное логическое значение [%1%] в потоке",
                 static_cast<int>(bytes[0]));
    // Reached only when all bytes were read, so a short stream leaves the value as it was.
    descriptor.fromBytes(object, bytes);
}

void InputStreamSerializer::visitString(const meta::IStringClass& descriptor, void* object) {
    const std::int32_t length = readInt();
    // The length counts bytes. A negative one must stop here, since the cast to size_t below would
    // turn it into a huge count.
    if (length < 0 || length % 2 != 0)
        QZ_THROW(invalid_serialization_format, L"Неверная длина строки [%1%] в потоке", length);
    std::string data;
    for (std::size_t left = static_cast<std::size_t>(length); left > 0;) {
        // A length of 150000 is read as 65536, 65536 and 18928 bytes; if the stream ends early, no
        // further piece is allocated.
        const std::size_t piece = std::min(left, readChunk);
        const std::size_t start = data.size();
        data.resize(start + piece);
        readBytes(&data[start], piece);
        left -= piece;
    }
    descriptor.setData(object, data.data(), data.size());
}

void InputStreamSerializer::visitContainer(const meta::IContainerClass& descriptor, void* object) {
    const meta::IClass& elementClass = descriptor.getElementClass();
    // A flag precedes each element: false means that one follows, true ends the container. Two
    // elements are stored as false, first, false, second, true.
    while (!readBool()) {
        // Filled before it is inserted, so a failed read leaves no half-read element in the
        // container, though the earlier ones stay.
        const NewValue element(elementClass);
        elementClass.accept(*this, element.get());
        descriptor.insert(object, element.get());
    }
}

void InputStreamSerializer::visitAggregate(const meta::IAggregateClass& descriptor, void* object) {
    meta::walkRecord(descriptor, object, *this, false);
}

const meta::IClass& InputStreamSerializer::storedClass(const std::wstring& typeName,
                                                       const meta::IClass& declared) const {
    const auto& registry = meta::ClassRegistry::instance();
    if (!registry.isRegistered(typeName))
        QZ_THROW(invalid_serialization_format, L"Неизвестный класс [%1%] в потоке", typeName);
    const meta::IClass& stored = registry.findClass(typeName);
    // An object of an unrelated class behind this pointer would be used as
    // the declared class: refuse it before making one.
    if (!isKindOf(stored, declared))
        QZ_THROW(invalid_serialization_format, L"Класс [%1%] в потоке не является классом [%2%]",
                 typeName, declared.getTypeName());
    return stored;
}

const meta::IClass* InputStreamSerializer::readPointerHead(const meta::IXPClass& descriptor,
                                                          std::int32_t& key) {
    key = readInt();
    // Key 0 is the whole of an empty pointer: no class name or content is read after it.
    if (key == 0) return nullptr;
    if (staticTyping) return &descriptor.getPointeeClass();
    std::wstring typeName;
    visitString(meta::StringClass::instance(), &typeName);
    return &storedClass(typeName, descriptor.getPointeeClass());
}

void InputStreamSerializer::visitPointer(const meta::IXPClass& descriptor, void* object) {
    std::int32_t key = 0;
    const meta::IClass* actual = readPointerHead(descriptor, key);
    if (!actual) {
        descriptor.set(object, nullptr);
        return;
    }
    const std::wstring& typeName = actual->getTypeName();
    // A known object is taken as it stands and no content is read for it, so the stream must hold
    // the content at the first occurrence alone. Lookup and add have to use the same class name,
    // that of the actual class.
    if (std::shared_ptr<void> known = findKnown(typeName, key)) {
        descriptor.set(object, known);
        return;
    }
    const std::shared_ptr<void> made = descriptor.makePointer(actual->newInstance());
    ownRegistry->add(typeName, key, made);  // before its content: references back find it
    const NestedRecord level(*this);
    actual->accept(*this, made.get());
    // Set last, so the pointer keeps its old target if reading the content throws.
    descriptor.set(object, made);
}

}  // namespace qz::persistence
