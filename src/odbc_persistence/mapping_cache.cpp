/*
 * Answers questions about classes and paths from hash maps, asking the mapping only on a miss and
 * keeping its answer. Path questions go through columnKey, which lists addresses in the shared
 * buffer key_; a map copies that list when it stores an entry. Entries rest on addresses, so
 * descriptors, fields and recordsets must outlive the cache's use.
 */
#include "odbc_persistence/mapping_cache.h"

#include <cstdint>
#include <functional>

#include "odbc_persistence/mapper.h"
#include "odbc_persistence/serializer_support.h"

namespace qz::odbc_persistence {

const MappingCache::Flags& MappingCache::flagsOf(const meta::IClass& descriptor) {
    auto found = flags_.find(&descriptor);
    if (found == flags_.end())
        found = flags_.emplace(&descriptor, Flags{odbc_persistence::isIndependent(descriptor),
                                                  odbc_persistence::isShared(descriptor),
                                                  odbc_persistence::isChangeCounted(descriptor),
                                                  odbc_persistence::isMerged(descriptor)})
                    .first;
    return found->second;
}

std::size_t MappingCache::KeyHash::operator()(const std::vector<const void*>& key) const {
    std::size_t hash = key.size();
    // Multiplying makes order count. Overflow just wraps, and a collision costs only time, since
    // the map still compares whole keys.
    for (const void* part : key) hash = hash * 1000003u ^ std::hash<const void*>()(part);
    return hash;
}

// The result is key_ itself: the next call overwrites it.
const std::vector<const void*>& MappingCache::columnKey(const odbc::Recordset* recordset, const MappingPath& path,
                                                        bool link) {
    std::vector<const void*>& key = key_;
    key.clear();
    key.push_back(recordset);
    key.push_back(reinterpret_cast<const void*>(std::uintptr_t{link}));
    key.push_back(&path.getClass());
    for (const meta::IField* field : path.getFields()) {
        // An element field's own address could be reused by a later element of another class and
        // find the wrong column. The value path Order/items/value gives recordset, 0, Order,
        // items, element class.
        if (const auto* element = dynamic_cast<const ElementField*>(field))
            key.push_back(&element->getClass());
        else
            key.push_back(field);
    }
    return key;
}

bool MappingCache::isCacheLink(const MappingPath& path) {
    // The path alone names the field: no recordset in the key.
    const auto& key = columnKey(nullptr, path, true);
    auto found = cacheLinks_.find(key);
    if (found == cacheLinks_.end())
        found = cacheLinks_.emplace(key, Mapper::instance().getFlag(path, cacheLinkFlag)).first;
    return found->second;
}

odbc::IDataHolder& MappingCache::valueColumn(odbc::Recordset& recordset, const MappingPath& path) {
    const auto& key = columnKey(&recordset, path, false);
    auto found = columns_.find(key);
    if (found == columns_.end())
        found = columns_.emplace(key, &odbc_persistence::valueColumn(recordset, path)).first;
    return *found->second;
}

odbc::LongDataHolder& MappingCache::linkColumn(odbc::Recordset& recordset, const MappingPath& path) {
    const auto& key = columnKey(&recordset, path, true);
    auto found = columns_.find(key);
    if (found == columns_.end())
        found = columns_.emplace(key, &odbc_persistence::linkColumn(recordset, path)).first;
    // The link slot keeps value columns apart in the shared map, so only holders stored by this
    // method reach the cast.
    return static_cast<odbc::LongDataHolder&>(*found->second);
}

}  // namespace qz::odbc_persistence
