#pragma once
// The binary stream writer that also enters every object it reaches through
// a pointer into a shared cache of live objects, by type name and key, so
// that a later RefreshStreamSerializer reads a snapshot back into the same
// objects. The bytes written are exactly those of the base writer.
#include <memory>
#include <ostream>

#include "persistence/output_stream_serializer.h"
#include "persistence/value_registry.h"

namespace qz::Tavrin {

class CachedOutputStreamSerializer : public persistence::OutputStreamSerializer {
public:
    // cache may be empty: the serializer then only writes.
    CachedOutputStreamSerializer(std::shared_ptr<persistence::IValueRegistry> callerRegistry,
                                 std::shared_ptr<std::ostream> stream, bool staticTyping,
                                 std::shared_ptr<persistence::WeakControlledValueRegistry> cache);

    void visitPointer(const meta::IXPClass& descriptor, void* object) override;

protected:
    std::shared_ptr<persistence::WeakControlledValueRegistry> cache;
};

}  // namespace qz::Tavrin
