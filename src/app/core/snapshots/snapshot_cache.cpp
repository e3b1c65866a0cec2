#include "app/core/snapshots/snapshot_cache.h"

#include "meta/class_registry.h"
#include "persistence/id_manager.h"

namespace qz::Tavrin {

void enterIntoCache(persistence::WeakControlledValueRegistry* cache, const std::wstring& typeName,
                    std::int32_t key, const std::shared_ptr<void>& object) {
    // Tested first, so the registry's "already registered" error never comes.
    if (cache && !cache->contains(typeName, key)) cache->add(typeName, key, object);
}

void cachePointee(persistence::WeakControlledValueRegistry* cache, const meta::IXPClass& descriptor,
                  void* pointer, bool declaredClass) {
    const std::shared_ptr<void> pointee = descriptor.get(pointer);
    if (!pointee) return;
    const meta::IClass& actual =
        declaredClass ? descriptor.getPointeeClass()
                      : meta::ClassRegistry::instance().findClassByType(
                            descriptor.getPointeeClass().getObjectType(pointee.get()));
    // Keyed even without a cache: the base writer keys it the same way next.
    const std::int32_t key = persistence::IdManager::instance().identify(actual, pointee.get());
    enterIntoCache(cache, actual.getTypeName(), key, pointee);
}

}  // namespace qz::Tavrin
