#pragma once
// The binary stream format, writing side. Little-endian throughout; strings
// are their UTF-16 byte length followed by the UTF-16LE code units.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "persistence/serializer.h"

namespace qz::persistence {

class OutputStreamSerializer : public ISerializer {
public:
    // staticTyping on: pointers are stored with their declared pointee class
    // and no class names; off: each stored pointer carries its type name.
    OutputStreamSerializer(std::shared_ptr<IValueRegistry> callerRegistry,
                           std::shared_ptr<std::ostream> stream, bool staticTyping);

    void visitString(const meta::IStringClass& descriptor, void* object) override;
    void visitPointer(const meta::IXPClass& descriptor, void* object) override;
    void visitContainer(const meta::IContainerClass& descriptor, void* object) override;
    void visitAggregate(const meta::IAggregateClass& descriptor, void* object) override;
    void visitPrimitive(const meta::IPrimitiveClass& descriptor, void* object) override;

protected:
    std::shared_ptr<std::ostream> stream;
    bool staticTyping;

private:
    void writeBytes(const void* bytes, std::size_t count);
    void writeInt(std::int32_t value);
    void writeBool(bool value);
};

}  // namespace qz::persistence
