#include "persistence/id_manager.h"

#include <mutex>
#include <optional>
#include <unordered_map>

#include "meta/aggregate_class.h"
#include "meta/class_registry.h"
#include "persistence/id_support.h"

namespace qz::persistence {
namespace {

// Descends the chain of bases to IdSupport and reads the key there.
class IdentityReader final : public meta::IClassOperation {
public:
    explicit IdentityReader(bool draw) : draw_(draw) {}

    void visitAggregate(const meta::IAggregateClass& descriptor, void* object) override {
        if (&descriptor == &IdSupportClass::instance()) {
            auto* found = static_cast<IdSupport*>(object);
            key = draw_ ? found->getId() : found->peekId();
            record = found;
            return;
        }
        meta::walkAncestors(descriptor, object, *this);
    }
    void visitString(const meta::IStringClass&, void*) override {}
    void visitPointer(const meta::IXPClass&, void*) override {}
    void visitContainer(const meta::IContainerClass&, void*) override {}
    void visitPrimitive(const meta::IPrimitiveClass&, void*) override {}

    std::optional<std::int32_t> key;
    IdSupport* record = nullptr;

private:
    bool draw_;
};

}  // namespace

IdManager& IdManager::instance() {
    static IdManager manager;
    return manager;
}

std::int32_t IdManager::identify(const meta::IClass& descriptor, void* object) const {
    IdentityReader reader(true);
    descriptor.accept(reader, object);
    return reader.key ? *reader.key : objectNumber(object);
}

std::optional<std::int32_t> IdManager::peekKey(const meta::IClass& descriptor, void* object) const {
    IdentityReader reader(false);
    descriptor.accept(reader, object);
    return reader.key;
}

std::wstring IdManager::keySequence(const meta::IClass& descriptor, void* object) const {
    IdentityReader reader(false);
    descriptor.accept(reader, object);
    if (!reader.record) return std::wstring();
    // The name under which IdSupport::getId draws.
    return meta::ClassRegistry::instance().findClassByType(typeid(*reader.record)).getTypeName();
}

void IdManager::forgetKey(const meta::IClass& descriptor, void* object, std::int32_t key) const {
    IdSupport* const record = keyPart(descriptor, object);
    if (record && record->peekId() == key) record->setId(0);
}

IdSupport* IdManager::keyPart(const meta::IClass& descriptor, void* object) const {
    IdentityReader reader(false);
    descriptor.accept(reader, object);
    return reader.record;
}

std::int32_t IdManager::objectNumber(const void* object) {
    // A 64-bit address cut to 32 bits could give two live objects one
    // number; a table gives each address a number of its own instead. An
    // address reused by a later object keeps its number, which is fine: the
    // two were never alive together.
    static std::mutex mutex;
    static std::unordered_map<const void*, std::int32_t> numbers;
    static std::int32_t last = 0;
    std::lock_guard<std::mutex> lock(mutex);
    const auto [entry, added] = numbers.emplace(object, last - 1);
    if (added) --last;
    return entry->second;
}

}  // namespace qz::persistence
