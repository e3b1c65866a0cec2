/*
 * Gives a record its key on the first request, from one generator shared by the whole process.
 */
#include "persistence/id_support.h"

#include "meta/class_registry.h"

namespace qz::persistence {
namespace {

std::unique_ptr<IIdGenerator>& installedGenerator() {
    static std::unique_ptr<IIdGenerator> generator;
    return generator;
}

}  // namespace

std::int32_t IdSupport::getId() {
    if (id != 0) return id;
    // typeid(*this) yields the object's dynamic class, so a derived class draws from its own
    // sequence.
    const auto& descriptor = meta::ClassRegistry::instance().findClassByType(typeid(*this));
    id = currentIdGenerator().nextId(descriptor.getTypeName());
    keyUnstored = true;
    return id;
}

std::int32_t DefaultIdGenerator::nextId(const std::wstring& name) {
    const auto entry = next_.find(name);
    if (entry == next_.end()) {
        // Key 1 goes out now, so 2 is stored as the next.
        next_.emplace(name, 2);
        return 1;
    }
    return entry->second++;
}

IIdGenerator& currentIdGenerator() {
    auto& generator = installedGenerator();
    // Also runs after a null generator was installed; numbering then restarts at 1.
    if (!generator) generator = std::make_unique<DefaultIdGenerator>();
    return *generator;
}

void setCurrentIdGenerator(std::unique_ptr<IIdGenerator> generator) {
    installedGenerator() = std::move(generator);
}

}  // namespace qz::persistence
