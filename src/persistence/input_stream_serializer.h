#pragma once
// The binary stream format, reading side. The reader trusts nothing: a
// stream that ends early or holds bytes that form no value throws
// invalid_serialization_format, and what it allocates grows only with the
// bytes actually present.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>

#include "persistence/serializer.h"

namespace qz::persistence {

class InputStreamSerializer : public ISerializer {
public:
    // Reads what an OutputStreamSerializer with the same staticTyping wrote.
    InputStreamSerializer(std::shared_ptr<IValueRegistry> callerRegistry,
                          std::shared_ptr<std::istream> stream, bool staticTyping);
    ~InputStreamSerializer() { releaseInterruptedRecords(); }
    InputStreamSerializer(const InputStreamSerializer&) = delete;
    InputStreamSerializer& operator=(const InputStreamSerializer&) = delete;

    // Each visit fills the existing value at object; a container is not
    // emptied first.
    void visitString(const meta::IStringClass& descriptor, void* object) override;
    void visitPointer(const meta::IXPClass& descriptor, void* object) override;
    void visitContainer(const meta::IContainerClass& descriptor, void* object) override;
    void visitAggregate(const meta::IAggregateClass& descriptor, void* object) override;
    void visitPrimitive(const meta::IPrimitiveClass& descriptor, void* object) override;

protected:
    // Reads what the stream holds before a pointer's object: its key and,
    // with dynamic typing, its class. The class of the object, or none for
    // an empty pointer (key 0).
    const meta::IClass* readPointerHead(const meta::IXPClass& descriptor, std::int32_t& key);

    std::shared_ptr<std::istream> stream;
    bool staticTyping;

private:
    void readBytes(void* bytes, std::size_t count);
    std::int32_t readInt();
    bool readBool();
    // The class of a stored type name, which must be the declared class or
    // derive from it.
    const meta::IClass& storedClass(const std::wstring& typeName, const meta::IClass& declared) const;
};

}  // namespace qz::persistence
