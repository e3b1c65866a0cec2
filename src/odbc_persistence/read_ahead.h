#pragma once
// Rows read ahead in groups. The links of the rows read so far name the
// objects that a load will want next, and their keys name the owners whose
// collections it will read; when one of them is wanted, a single query brings
// it together with the others of its table that are still waiting, instead
// of one query each. A walk through a tree then reads it a level at a time.
// A server saves a round trip per row so; an embedded database saves running
// a statement per row (binding, stepping, its log line), which costs more
// than the rows themselves.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "meta/aggregate_class.h"
#include "meta/container_class.h"
#include "odbc/connection.h"
#include "odbc/data_holder.h"
#include "odbc/recordset.h"
#include "odbc_persistence/keyed_select.h"
#include "odbc_persistence/mapping_path.h"
#include "odbc_persistence/row_snapshot.h"

namespace qz::odbc_persistence {

class ReadAhead {
public:
    // Keys asked for in one query.
    static constexpr std::size_t groupSize = 64;
    // Whether the object of a class with that key is in memory already.
    using Known = std::function<bool(const std::wstring& typeName, std::int32_t key)>;
    // Called for every row read, positioned in a recordset of its table, with
    // the descriptor and path of what the row holds (an object's record, or a
    // collection's element), to note what the row leads to.
    using NoteLinks =
        std::function<void(const meta::IClass& descriptor, MappingPath& path, odbc::Recordset& row)>;

    ReadAhead(odbc::Connection& connection, Known known, NoteLinks noteLinks);

    // Notes that a row read so far links to the record's row with that key.
    void want(const meta::IAggregateClass& record, std::int32_t key);
    // Puts the row with that key into recordset, a recordset of the record's
    // table; false when the table has no such row.
    bool read(const meta::IAggregateClass& record, std::int32_t key, odbc::Recordset& recordset);

    // Notes that the collection at path (the owner's path and the field)
    // will be read for the owner with that key.
    void wantCollection(const meta::IContainerClass& descriptor, const MappingPath& path,
                        std::int32_t owner);
    // The rows of the owner's collection in key order, as snapshots of
    // recordset, a recordset of the collection's table.
    std::vector<RowSnapshot> readCollection(const meta::IContainerClass& descriptor,
                                            const MappingPath& path, std::int32_t owner,
                                            odbc::Recordset& recordset);

private:
    // One table read by groups of keys of one column ("id" or "ownerId").
    struct Group {
        std::unique_ptr<KeyedSelect> select;
        std::vector<std::int32_t> waiting;  // noted keys, oldest first
        std::unordered_set<std::int32_t> waitingSet;

        void note(std::int32_t key);
        // The key asked for, then the latest noted keys that `skip` lets pass:
        // in a walk through a graph those are the ones wanted soonest.
        std::vector<std::int32_t> take(std::int32_t key, const std::function<bool(std::int32_t)>& skip);
    };
    struct Table {
        Group group;
        std::unordered_map<std::int32_t, RowSnapshot> rows;  // read, not yet used
    };
    struct Collection {
        Group group;
        std::unique_ptr<ElementField> element;  // the paths hold their fields by address
        MappingPath elementPath;
        std::unordered_map<std::int32_t, std::vector<RowSnapshot>> rows;  // by owner, read, not yet used
    };

    Table& table(const meta::IAggregateClass& record);
    Collection& collection(const meta::IContainerClass& descriptor, const MappingPath& path);

    odbc::Connection& connection_;
    Known known_;
    NoteLinks noteLinks_;
    std::map<std::wstring, Table> tables_;            // by type name
    std::map<std::wstring, Collection> collections_;  // by collection path
};

}  // namespace qz::odbc_persistence
