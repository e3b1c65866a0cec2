/*
 * Writes a graph of described records to a binary stream. Each visit method turns one kind of
 * value into bytes, and all output passes through writeBytes, which throws once the stream has
 * failed. Containers, aggregates and pointers hand what they hold back to this same visitor, so
 * the data comes out depth first. A pointer becomes a key, and the record's content follows only
 * where enterForWriting allows it.
 */
#include "persistence/output_stream_serializer.h"

#include <limits>
#include <stdexcept>

#include "meta/aggregate_class.h"
#include "meta/class_registry.h"
#include "meta/container_class.h"
#include "meta/pointer_class.h"
#include "meta/primitive_class.h"
#include "meta/string_class.h"
#include "persistence/id_manager.h"
#include "tools/errors.h"

namespace qz::persistence {

OutputStreamSerializer::OutputStreamSerializer(std::shared_ptr<IValueRegistry> callerRegistry,
                                               std::shared_ptr<std::ostream> stream,
                                               bool staticTyping)
    : ISerializer(std::move(callerRegistry)), stream(std::move(stream)), staticTyping(staticTyping) {
    QZ_ASSERT(this->stream);
}

void OutputStreamSerializer::writeBytes(const void* bytes, std::size_t count) {
    stream->write(static_cast<const char*>(bytes), static_cast<std::streamsize>(count));
    // A stream that fails silently would lose the data and report success.
    if (!*stream) QZ_THROW(std::runtime_error, L"Ошибка записи в поток");
}

void OutputStreamSerializer::writeInt(std::int32_t value) {
    visitPrimitive(meta::IntClass::instance(), &value);
}

void OutputStreamSerializer::writeBool(bool value) {
    visitPrimitive(meta::BoolClass::instance(), &value);
}

void OutputStreamSerializer::visitPrimitive(const meta::IPrimitiveClass& descriptor, void* object) {
    unsigned char bytes[16];
    // toBytes is given no buffer length, so an encoding of more than 16 bytes must be stopped
    // before the call.
    QZ_ASSERT(descriptor.getSize() <= sizeof bytes);
    descriptor.toBytes(object, bytes);
    writeBytes(bytes, descriptor.getSize());
}

void OutputStreamSerializer::visitString(const meta::IStringClass& descriptor, void* object) {
    const std::string data = descriptor.getData(object);
    // The length prefix is a signed 32-bit number of bytes, not characters: three UTF-16 units
    // give 6. A longer string is refused before any of it is written.
    if (data.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        QZ_THROW(std::length_error, L"Слишком длинная строка");
    writeInt(static_cast<std::int32_t>(data.size()));
    writeBytes(data.data(), data.size());
}

void OutputStreamSerializer::visitContainer(const meta::IContainerClass& descriptor,
                                            void* object) {
    const meta::IClass& elementClass = descriptor.getElementClass();
    const auto iterator = descriptor.newIterator(object);
    // A flag precedes each element, so no count is needed: two elements give false, first, false,
    // second, true; an empty container gives a single true.
    while (iterator->hasNext()) {
        writeBool(false);
        elementClass.accept(*this, iterator->next());
    }
    writeBool(true);
}

void OutputStreamSerializer::visitAggregate(const meta::IAggregateClass& descriptor,
                                            void* object) {
    meta::walkRecord(descriptor, object, *this, false);
}

void OutputStreamSerializer::visitPointer(const meta::IXPClass& descriptor, void* object) {
    const std::shared_ptr<void> pointee = descriptor.get(object);
    if (!pointee) {
        // An empty pointer is the key 0 alone, with no type name after it even when staticTyping
        // is off.
        writeInt(0);
        return;
    }
    const meta::IClass& actual =
        staticTyping ? descriptor.getPointeeClass()
                     : meta::ClassRegistry::instance().findClassByType(
                           descriptor.getPointeeClass().getObjectType(pointee.get()));
    std::int32_t key = IdManager::instance().identify(actual, pointee.get());
    writeInt(key);
    if (!staticTyping) {
        std::wstring typeName = actual.getTypeName();
        visitString(meta::StringClass::instance(), &typeName);
    }
    // Key and type name are already out, so a repeated reference consists of just these.
    // Registration comes before the content: in a cycle A, B, A the second A stops here.
    if (!enterForWriting(actual.getTypeName(), key, pointee)) return;
    const NestedRecord level(*this);
    actual.accept(*this, pointee.get());
}

}  // namespace qz::persistence
