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
#include <optional>
#include <set>
#include <string>

#include "meta/aggregate_class.h"
#include "meta/pointer_class.h"
#include "odbc_persistence/mapping_cache.h"
#include "odbc_persistence/mapping_path.h"
#include "odbc_persistence/odbc_serializer.h"
#include "odbc_persistence/row_bases.h"
#include "odbc_persistence/row_errors.h"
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

    // Before save: the root's row as the caller last read or wrote it. The
    // root's stored row is then read first, locked against other writers
    // until the transaction ends, and a stored row that differs from known
    // refuses the save with row_changed_error. A root without a stored row
    // is saved as before. Without this call nothing is compared.
    void expectRootRow(const RowSnapshot& known) { knownRootRow = known; }
    // Before save: the root has no stored row (the caller's guard found
    // none). It is added, and so is everything it owns that no other record
    // shares, whatever keys they hold already: keys drawn before the save
    // (for a snapshot, say) were never given to rows of theirs. Without
    // this call only objects without keys are taken for new.
    void expectNewRoot() { newRoot = true; }
    // After save: the root's row as the save left it.
    const std::optional<RowSnapshot>& getRootRow() const { return rootRow; }
    // After save: the rows of merged classes it wrote, for the caller to
    // confirm once its transaction committed.
    RowBases::Pending& getWrittenRows() { return writtenRows; }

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
    void checkRootRow() const;
    void planObjectRow(const meta::IXPClass& descriptor, void* object);
    // The stored row of the record of that key, read locked against other
    // writers; none where the database locks no rows, or without a row.
    std::optional<RowSnapshot> lockedRow(const meta::IAggregateClass& record, std::int32_t key);
    static void raiseChangeCount(odbc::Recordset& row);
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
    // The root's type name (its descriptor's) and key, once the walk has met it.
    const std::wstring* rootType = nullptr;
    std::int32_t rootKey = 0;
    std::optional<RowSnapshot> knownRootRow;
    bool newRoot = false;
    std::optional<RowSnapshot> rootRow;
    RowBases::Pending writtenRows;
};

// A change count no other write of the database was given: what a
// change-counted row takes whenever it is written.
std::int32_t newChangeCount();

// One serializer serves one call.
void saveValue(const meta::IXPClass& descriptor, OutputODBCSerializer& serializer, void* pointer);

}  // namespace qz::odbc_persistence
