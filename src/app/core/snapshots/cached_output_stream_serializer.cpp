/*
 * Enters a pointer's object into the cache and then lets the base class write it.
 */
#include "app/core/snapshots/cached_output_stream_serializer.h"

#include "app/core/snapshots/snapshot_cache.h"

namespace qz::Tavrin {

// In cache(std::move(cache)) the inner name is the parameter, which hides the member.
CachedOutputStreamSerializer::CachedOutputStreamSerializer(
    std::shared_ptr<persistence::IValueRegistry> callerRegistry, std::shared_ptr<std::ostream> stream,
    bool staticTyping, std::shared_ptr<persistence::WeakControlledValueRegistry> cache)
    : OutputStreamSerializer(std::move(callerRegistry), std::move(stream), staticTyping),
      cache(std::move(cache)) {}

void CachedOutputStreamSerializer::visitPointer(const meta::IXPClass& descriptor, void* object) {
    // Uses the base writer's staticTyping, so both go by the same typing mode.
    cachePointee(cache.get(), descriptor, object, staticTyping);
    OutputStreamSerializer::visitPointer(descriptor, object);
}

}  // namespace qz::Tavrin
