#pragma once
// Writes a graph of described objects into their tables within the
// caller's transaction. A first walk, in memory, gives every object its key
// and notes what may be stored already; the stored rows are read a table at
// a time; a second walk works out every row the graph wants, with its links,
// and the rows that differ from the stored ones are written, many to a
// statement (write_plan.h). The objects that the rewritten rows no longer
// reach are deleted at the end.
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "meta/aggregate_class.h"
#include "meta/pointer_class.h"
#include "odbc_persistence/mapping_cache.h"
#include "odbc_persistence/mapping_path.h"
#include "odbc_persistence/odbc_serializer.h"
#include "odbc_persistence/row_snapshot.h"
#include "odbc_persistence/write_plan.h"

namespace qz::odbc_persistence {

class OutputODBCSerializer : public IODBCSerializer {
public:
    // The caller's registry names objects this save must leave alone.
    OutputODBCSerializer(odbc::Connection& connection,
                         std::shared_ptr<persistence::WeakControlledValueRegistry> liveRegistry,
                         std::shared_ptr<persistence::IValueRegistry> callerRegistry);
    virtual ~OutputODBCSerializer() = default;

    // Saves the object the pointer at pointer refers to; an empty pointer
    // saves nothing.
    void save(const meta::IXPClass& descriptor, void* pointer);

    void visitString(const meta::IStringClass& descriptor, void* object) override;
    void visitPointer(const meta::IXPClass& descriptor, void* object) override;
    void visitContainer(const meta::IContainerClass& descriptor, void* object) override;
    void visitAggregate(const meta::IAggregateClass& descriptor, void* object) override;
    void visitPrimitive(const meta::IPrimitiveClass& descriptor, void* object) override;

private:
    void countObject(const meta::IXPClass& descriptor, void* object);
    void visitElements(const meta::IContainerClass& descriptor, void* object);
    void expectRowKeys();
    void walkObject(const meta::IXPClass& descriptor, void* object);
    void walkContainer(const meta::IContainerClass& descriptor, void* object);
    void readStoredRows();
    void planObjectRow(const meta::IXPClass& descriptor, void* object);
    void planContainerRows(const meta::IContainerClass& descriptor, void* object);
    void writeValue(const meta::IClass& descriptor, void* object);
    void deleteOrphans();

    struct Replaced {
        const meta::IXPClass* descriptor;
        std::set<std::int32_t> keys;
    };
    // The keys that rewritten links held before, by the type name of the
    // pointer: candidates for deletion once the graph is written.
    std::map<std::wstring, Replaced> replaced;

    // A row of an object by its class's type name and its key; ordered by
    // key first, which settles almost every comparison without the names.
    // The name is the descriptor's own (or a key of wantedRows), which lives
    // longer than the serializer: a look-up copies no text.
    struct RowKey {
        RowKey(const std::wstring& typeName, std::int32_t key) : typeName(&typeName), key(key) {}
        bool operator<(const RowKey& other) const {
            return key != other.key ? key < other.key : *typeName < *other.typeName;
        }
        const std::wstring* typeName;
        std::int32_t key;
    };
    // What the first walk found to look for: the keys of objects that may
    // have rows, by type name, and the owners among them of each collection.
    struct Wanted {
        const meta::IAggregateClass* record;
        std::vector<std::int32_t> keys;
    };
    struct WantedCollection {
        const meta::IContainerClass* descriptor;
        MappingPath path;
        std::vector<std::int32_t> owners;
        std::vector<std::size_t> sizes;  // the elements of each owner
    };
    // Before any key is drawn: the objects without keys, by key sequence, so
    // that the key generator can reserve their keys at once.
    std::map<std::wstring, std::set<const void*>> keyless;
    std::set<const void*> counted;
    // Elements of collections whose owners are new: each needs a new row.
    std::map<std::wstring, std::int32_t> newOwnerElements;
    std::map<std::wstring, Wanted> wantedRows;
    std::map<std::wstring, WantedCollection> wantedCollections;  // by collection path key
    // The stored rows, and the objects whose rows this save adds.
    std::map<RowKey, RowSnapshot> storedRows;
    std::map<std::wstring, std::map<std::int32_t, std::vector<RowSnapshot>>> storedCollections;
    std::set<RowKey> addedRows;
    WritePlan plan;
    MappingCache mapping;
};

// One serializer serves one call.
void saveValue(const meta::IXPClass& descriptor, OutputODBCSerializer& serializer, void* pointer);

}  // namespace qz::odbc_persistence
