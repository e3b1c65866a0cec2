/*
 * Keeps the bookkeeping shared by serializers: which records are known, how deep the current visit
 * is and whether an error cut it short. The caller's registry is asked before the own one, so its
 * records take precedence. A NestedRecord held around a record's content counts the depth, and its
 * destructor sets the flag that releaseInterruptedRecords tests.
 */
#include "persistence/serializer.h"

#include "meta/aggregate_class.h"
#include "meta/class_registry.h"
#include "meta/container_class.h"
#include "meta/pointer_class.h"
#include "persistence/serialization_error.h"
#include "tools/errors.h"

namespace qz::persistence {

ISerializer::ISerializer(std::shared_ptr<IValueRegistry> callerRegistry)
    : ownRegistry(std::make_shared<ControlledValueRegistry>()),
      callerRegistry(std::move(callerRegistry)) {}

// The exceptions already in flight are counted at entry, so the destructor reacts only to a new
// one: work started during unwinding begins at 1 and is interrupted only at 2.
ISerializer::NestedRecord::NestedRecord(ISerializer& serializer)
    : serializer_(serializer), uncaught_(std::uncaught_exceptions()) {
    // Tested before the increment, because a constructor that throws gets no destructor call to
    // undo it. Level 2000 enters with nesting_ at 1999; the next is refused.
    if (serializer.nesting_ >= maxNesting)
        QZ_THROW(invalid_serialization_format, L"Записи вложены глубже %1% уровней", maxNesting);
    ++serializer.nesting_;
}

namespace {

// Clears every pointer and container of a record, so that it holds no other.
class RecordUnlinker final : public meta::IClassOperation {
public:
    void visitAggregate(const meta::IAggregateClass& descriptor, void* object) override {
        meta::walkRecord(descriptor, object, *this, false);
    }
    void visitPointer(const meta::IXPClass& descriptor, void* object) override {
        // The pointer is emptied, not followed: forEach reaches each registered record by itself,
        // so a long chain costs no recursion.
        descriptor.set(object, nullptr);
    }
    void visitContainer(const meta::IContainerClass& descriptor, void* object) override {
        descriptor.clear(object);
    }
    void visitString(const meta::IStringClass&, void*) override {}
    void visitPrimitive(const meta::IPrimitiveClass&, void*) override {}
};

}  // namespace

void ISerializer::releaseInterruptedRecords() noexcept {
    if (!interrupted_) return;
    try {
        RecordUnlinker unlinker;
        const auto& classes = meta::ClassRegistry::instance();
        // ownRegistry goes on owning the records during the loop, so unlinking one does not
        // destroy another that is still to be visited.
        ownRegistry->forEach([&](const std::wstring& typeName, const std::shared_ptr<void>& object) {
            if (object && classes.isRegistered(typeName))
                classes.findClass(typeName).accept(unlinker, object.get());
        });
    } catch (...) {
        // Clearing is best effort: what stays linked is only memory.
    }
}

bool ISerializer::enterForWriting(const std::wstring& typeName, std::int32_t key,
                                  const std::shared_ptr<void>& object) {
    if (callerRegistry && callerRegistry->contains(typeName, key)) return false;
    if (ownRegistry->contains(typeName, key)) return false;  // also ends cycles
    ownRegistry->add(typeName, key, object);
    return true;
}

std::shared_ptr<void> ISerializer::findKnown(const std::wstring& typeName,
                                             std::int32_t key) const {
    if (callerRegistry && callerRegistry->contains(typeName, key))
        return callerRegistry->find(typeName, key);
    if (ownRegistry->contains(typeName, key)) return ownRegistry->find(typeName, key);
    return nullptr;
}

// Descriptors are compared by address, so equal names are not enough. With C derived from B and B
// from A, isKindOf(C, A) tries C, B, then A; isKindOf(A, C) is false. A class that is no aggregate
// matches only itself.
bool isKindOf(const meta::IClass& actual, const meta::IClass& declared) {
    if (&actual == &declared) return true;
    const auto* record = dynamic_cast<const meta::IAggregateClass*>(&actual);
    if (!record) return false;
    for (const auto& ancestor : record->getAncestors())
        if (isKindOf(ancestor->getClass(), declared)) return true;
    return false;
}

}  // namespace qz::persistence
