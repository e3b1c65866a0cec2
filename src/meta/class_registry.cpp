/*
 * Keeps finished descriptors findable by stored name and by run-time type, with one mutex guarding
 * both maps. describedInstance() registers a descriptor after build(), since composed descriptors
 * have no name before that.
 */
#include "meta/class_registry.h"

#include <stdexcept>

#include "tools/errors.h"

namespace qz::meta {

ClassRegistry& ClassRegistry::instance() {
    static ClassRegistry* registry = new ClassRegistry;  // never destroyed
    return *registry;
}

void ClassRegistry::registerClass(std::shared_ptr<IClass> descriptor) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::wstring& name = descriptor->getTypeName();
    if (byName_.count(name))
        QZ_THROW(std::invalid_argument, L"Класс [%1%] уже зарегистрирован", name);
    // Goes first because the next line moves the pointer away. The name decides duplicates: a
    // second descriptor of the same type leaves the first in this map.
    byType_.emplace(std::type_index(descriptor->getType()), descriptor.get());
    byName_.emplace(name, std::move(descriptor));
}

IClass& ClassRegistry::findClass(const std::wstring& typeName) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = byName_.find(typeName);
    if (found == byName_.end())
        QZ_THROW(std::invalid_argument, L"Класс [%1%] не зарегистрирован", typeName);
    // The reference stays valid after the lock is released, because entries are never removed.
    return *found->second;
}

IClass& ClassRegistry::findClassByType(const std::type_info& type) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = byType_.find(std::type_index(type));
    if (found == byType_.end())
        QZ_THROW(std::invalid_argument, L"Класс [%1%] не зарегистрирован",
                 tools::toWide(type.name()));
    return *found->second;
}

bool ClassRegistry::isRegistered(const std::wstring& typeName) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return byName_.count(typeName) != 0;
}

}  // namespace qz::meta
