#pragma once
// The mapping's answers for one walk over a graph: the flags of each class
// and the column of each value in each recordset, looked up once instead of
// once per row (the mapping builds a text key for every question it is
// asked). Valid while the recordsets it was shown live: a serializer's
// pooled recordsets, which outlive the serializer.
#include <unordered_map>
#include <vector>

#include "meta/class.h"
#include "odbc/recordset.h"
#include "odbc_persistence/mapping_path.h"

namespace qz::odbc_persistence {

class MappingCache {
public:
    bool isIndependent(const meta::IClass& descriptor) { return flagsOf(descriptor).independent; }
    bool isShared(const meta::IClass& descriptor) { return flagsOf(descriptor).shared; }
    bool isChangeCounted(const meta::IClass& descriptor) { return flagsOf(descriptor).changeCounted; }
    bool isMerged(const meta::IClass& descriptor) { return flagsOf(descriptor).merged; }
    // Whether the reference at the path's end is a cache (cacheLinkFlag).
    bool isCacheLink(const MappingPath& path);
    // As serializer_support's valueColumn and linkColumn.
    odbc::IDataHolder& valueColumn(odbc::Recordset& recordset, const MappingPath& path);
    odbc::LongDataHolder& linkColumn(odbc::Recordset& recordset, const MappingPath& path);

private:
    struct Flags {
        bool independent;
        bool shared;
        bool changeCounted;
        bool merged;
    };
    const Flags& flagsOf(const meta::IClass& descriptor);
    // What names a path's column in a recordset (none: the path's field): the recordset, value or
    // link, the root and each field (an element by its class: element
    // fields are made for each walk).
    // Written into key_, whose room serves every question.
    const std::vector<const void*>& columnKey(const odbc::Recordset* recordset, const MappingPath& path, bool link);

    struct KeyHash {
        std::size_t operator()(const std::vector<const void*>& key) const;
    };

    std::unordered_map<const meta::IClass*, Flags> flags_;
    std::unordered_map<std::vector<const void*>, odbc::IDataHolder*, KeyHash> columns_;
    std::unordered_map<std::vector<const void*>, bool, KeyHash> cacheLinks_;
    std::vector<const void*> key_;
};

}  // namespace qz::odbc_persistence
