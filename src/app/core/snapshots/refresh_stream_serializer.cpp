#include "app/core/snapshots/refresh_stream_serializer.h"

#include "app/core/snapshots/snapshot_cache.h"
#include "meta/container_class.h"
#include "tools/errors.h"
#include "tools/scoped_value.h"

namespace qz::Tavrin {

RefreshStreamSerializer::RefreshStreamSerializer(
    std::shared_ptr<persistence::IValueRegistry> callerRegistry, std::shared_ptr<std::istream> stream,
    bool staticTyping, std::shared_ptr<persistence::WeakControlledValueRegistry> cache)
    : InputStreamSerializer(std::move(callerRegistry), std::move(stream), staticTyping),
      cache(std::move(cache)) {
    QZ_ASSERT(this->cache);
}

void RefreshStreamSerializer::visitContainer(const meta::IContainerClass& descriptor, void* object) {
    descriptor.clear(object);
    InputStreamSerializer::visitContainer(descriptor, object);
}

void RefreshStreamSerializer::visitPointer(const meta::IXPClass& descriptor, void* object) {
    std::int32_t key = 0;
    const meta::IClass* actual = readPointerHead(descriptor, key);
    if (!actual) {
        descriptor.set(object, nullptr);
        return;
    }
    const std::wstring& typeName = actual->getTypeName();
    if (std::shared_ptr<void> known = findKnown(typeName, key)) {
        descriptor.set(object, known);
        return;
    }
    // The live object is read again in place, so whoever holds it sees the
    // restored state; an object that died comes back as a new one. A kept
    // one is linked, and its bytes are read into a copy that is dropped. So
    // are those of every live object met inside a kept one's bytes: what a
    // kept record owns (a part record's part scheme, a machine's trims) is
    // as much its own as its fields are.
    std::shared_ptr<void> target;
    bool kept = false;
    if (cache->contains(typeName, key)) {
        target = cache->find(typeName, key);
        kept = insideKept_ || (keeps_ && keeps_(*actual, target.get()));
    } else {
        target = descriptor.makePointer(actual->newInstance());
        enterIntoCache(cache.get(), typeName, key, target);
    }
    ownRegistry->add(typeName, key, target);  // before its content: references back find it
    const NestedRecord level(*this);  // a corrupt chain is refused, not a stack overflow
    if (kept) {
        const tools::ScopedValue<bool> inside(insideKept_, true);
        const std::shared_ptr<void> dropped = descriptor.makePointer(actual->newInstance());
        actual->accept(*this, dropped.get());
    } else {
        actual->accept(*this, target.get());
    }
    descriptor.set(object, target);
}

}  // namespace qz::Tavrin
