/*
 * Stores objects in nested hash maps, by type name and then by key, with one registry that owns
 * them, one that observes them and one that joins two others. For a missing entry contains answers
 * false where find throws, so a caller that is unsure asks contains first. In the observing
 * registry an expired entry counts as absent but stays in the map until it is replaced or dropped.
 */
#include "persistence/value_registry.h"

#include <stdexcept>

#include "tools/errors.h"

namespace qz::persistence {
namespace {

// The entry of (typeName, key) in a two-level map, or a message why there is none.
template <class Objects>
const typename Objects::mapped_type::mapped_type& entryOf(const Objects& objects,
                                                          const std::wstring& typeName,
                                                          std::int32_t key) {
    // Looks up with find, since operator[] would add an empty map for an unknown class. The
    // reference returned points into the map; both callers copy or lock it at once.
    const auto byClass = objects.find(typeName);
    if (byClass == objects.end())
        QZ_THROW(std::invalid_argument, L"Класс [%1%] не зарегистрирован", typeName);
    const auto byKey = byClass->second.find(key);
    if (byKey == byClass->second.end())
        QZ_THROW(std::invalid_argument,
                 L"Объект класса [%1%] с первичным ключом [%2%] не зарегистрирован", typeName, key);
    return byKey->second;
}

[[noreturn]] void throwAlreadyRegistered(const std::wstring& typeName, std::int32_t key) {
    QZ_THROW(std::invalid_argument,
             L"Объект класса [%1%] с первичным ключом [%2%] уже зарегистрирован", typeName, key);
}

}  // namespace

bool ControlledValueRegistry::contains(const std::wstring& typeName, std::int32_t key) const {
    const auto byClass = objects_.find(typeName);
    return byClass != objects_.end() && byClass->second.count(key) != 0;
}

std::shared_ptr<void> ControlledValueRegistry::find(const std::wstring& typeName,
                                                    std::int32_t key) const {
    return entryOf(objects_, typeName, key);
}

void ControlledValueRegistry::add(const std::wstring& typeName, std::int32_t key,
                                  std::shared_ptr<void> object) {
    // Without this test the assignment below would silently replace the object that earlier
    // references were resolved to.
    if (contains(typeName, key)) throwAlreadyRegistered(typeName, key);
    objects_[typeName][key] = std::move(object);
}

bool WeakControlledValueRegistry::contains(const std::wstring& typeName, std::int32_t key) const {
    const auto byClass = objects_.find(typeName);
    if (byClass == objects_.end()) return false;
    const auto byKey = byClass->second.find(key);
    return byKey != byClass->second.end() && !byKey->second.expired();
}

std::shared_ptr<void> WeakControlledValueRegistry::find(const std::wstring& typeName,
                                                        std::int32_t key) const {
    // lock() tests and takes ownership in one step, so the object cannot die before it is
    // returned. It can still die between a caller's contains and this call, which then ends in the
    // exception below.
    std::shared_ptr<void> object = entryOf(objects_, typeName, key).lock();
    if (!object)
        QZ_THROW(std::invalid_argument,
                 L"Объект класса [%1%] с первичным ключом [%2%] был удален", typeName, key);
    return object;
}

void WeakControlledValueRegistry::add(const std::wstring& typeName, std::int32_t key,
                                      const std::shared_ptr<void>& object) {
    // An expired entry passes this test and is overwritten below; a live one is refused, even when
    // it is the same object.
    if (contains(typeName, key)) throwAlreadyRegistered(typeName, key);
    objects_[typeName][key] = object;
}

void WeakControlledValueRegistry::drop(const std::wstring& typeName, std::int32_t key, const void* object) {
    const auto byClass = objects_.find(typeName);
    if (byClass == objects_.end()) return;
    const auto byKey = byClass->second.find(key);
    if (byKey == byClass->second.end()) return;
    // Guards a key that has since passed to another object: if key 7 now observes B, dropping it
    // for A changes nothing. An expired entry goes whatever object is given.
    const std::shared_ptr<void> held = byKey->second.lock();
    if (!held || held.get() == object) byClass->second.erase(byKey);
}

// Entries that newer lacks, or holds only expired, are left as they are, so a dead entry there
// does not displace a live one here.
void WeakControlledValueRegistry::replaceWith(const WeakControlledValueRegistry& newer) {
    for (const auto& [typeName, byKey] : newer.objects_)
        for (const auto& [key, object] : byKey)
            if (!object.expired()) objects_[typeName][key] = object;
}

// Suppose key 1 is live here and key 2 expired, and other has both live: key 1 keeps its object
// and key 2 takes the one from other. replaceWith would take both.
void WeakControlledValueRegistry::addMissing(const WeakControlledValueRegistry& other) {
    for (const auto& [typeName, byKey] : other.objects_)
        for (const auto& [key, object] : byKey)
            if (!object.expired() && !contains(typeName, key)) objects_[typeName][key] = object;
}

UnionValueRegistry::UnionValueRegistry(std::shared_ptr<IValueRegistry> first,
                                       std::shared_ptr<IValueRegistry> second)
    : first_(std::move(first)), second_(std::move(second)) {}

bool UnionValueRegistry::contains(const std::wstring& typeName, std::int32_t key) const {
    return (first_ && first_->contains(typeName, key)) ||
           (second_ && second_->contains(typeName, key));
}

std::shared_ptr<void> UnionValueRegistry::find(const std::wstring& typeName,
                                               std::int32_t key) const {
    // contains is asked first because find would throw on a miss and second_ would never be tried.
    if (first_ && first_->contains(typeName, key)) return first_->find(typeName, key);
    // Reached also when first_ exists but lacks the key; with a second registry, its own find
    // reports the miss.
    if (!second_) QZ_THROW(std::runtime_error, L"Объединение пусто");
    return second_->find(typeName, key);
}

}  // namespace qz::persistence
