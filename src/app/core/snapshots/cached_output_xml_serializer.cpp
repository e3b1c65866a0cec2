/*
 * Enters a pointer's object into the cache and then lets the base class write it, either to a DOM
 * of its own or to a given sink.
 */
#include "app/core/snapshots/cached_output_xml_serializer.h"

#include "app/core/snapshots/snapshot_cache.h"

namespace qz::Tavrin {

CachedOutputXMLSerializer::CachedOutputXMLSerializer(
    std::shared_ptr<persistence::IValueRegistry> callerRegistry,
    std::shared_ptr<persistence::WeakControlledValueRegistry> cache)
    : OutputXMLSerializer(std::move(callerRegistry)), cache(std::move(cache)) {}

// The sink is taken by reference and stays the caller's, unlike the two shared pointers, which are
// moved in.
CachedOutputXMLSerializer::CachedOutputXMLSerializer(
    std::shared_ptr<persistence::IValueRegistry> callerRegistry,
    std::shared_ptr<persistence::WeakControlledValueRegistry> cache, xml_tools::ElementSink& sink)
    : OutputXMLSerializer(std::move(callerRegistry), sink), cache(std::move(cache)) {}

CachedOutputXMLSerializer::~CachedOutputXMLSerializer() = default;

void CachedOutputXMLSerializer::visitPointer(const meta::IXPClass& descriptor, void* object) {
    // The document names every object by its dynamic class.
    cachePointee(cache.get(), descriptor, object, false);
    // Pointers inside the object come back through this override, so they are cached as well.
    OutputXMLSerializer::visitPointer(descriptor, object);
}

}  // namespace qz::Tavrin
