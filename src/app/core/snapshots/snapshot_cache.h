#pragma once
// The cache that the snapshot serializers share: live objects by type name
// and key, held weakly, so that an object read back from a snapshot is the
// object that was written while anything else keeps it alive.
#include <cstdint>
#include <memory>
#include <string>

#include "meta/pointer_class.h"
#include "persistence/value_registry.h"

namespace qz::Tavrin {

// Enters the object unless a live one is there already; a dead entry is
// replaced. A null cache is left alone.
void enterIntoCache(persistence::WeakControlledValueRegistry* cache, const std::wstring& typeName,
                    std::int32_t key, const std::shared_ptr<void>& object);

// What a writer enters for a pointer: the pointee under the type name of
// the class it is written as, with its key (taken now when it has none).
void cachePointee(persistence::WeakControlledValueRegistry* cache, const meta::IXPClass& descriptor,
                  void* pointer, bool declaredClass);

}  // namespace qz::Tavrin
