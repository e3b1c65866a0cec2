#pragma once
// Writes a graph of described objects into their tables within the
// caller's transaction: an insert pass adds the rows of new objects with
// empty links (each after the objects it references), an update pass
// writes the values, the links and the collection rows, and the objects
// that the rewritten rows no longer reach are deleted at the end.
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "meta/aggregate_class.h"
#include "meta/pointer_class.h"
#include "odbc_persistence/odbc_serializer.h"
#include "odbc_persistence/row_snapshot.h"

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
    void insertObjectRow(const meta::IXPClass& descriptor, void* object);
    void writeReference(const meta::IXPClass& descriptor, void* object);
    void writeContainerObjects(const meta::IContainerClass& descriptor, void* object);
    void writeContainerRows(const meta::IContainerClass& descriptor, void* object);
    void writeValue(const meta::IClass& descriptor, void* object);
    void deleteOrphans();

    struct Replaced {
        const meta::IXPClass* descriptor;
        std::set<std::int32_t> keys;
    };
    // The keys that rewritten links held before, by the type name of the
    // pointer: candidates for deletion once the graph is written.
    std::map<std::wstring, Replaced> replaced;

    using RowKey = std::pair<std::wstring, std::int32_t>;  // type name, key
    // The object rows as the insert pass found or added them, so that the
    // update pass need not read them again; and the rows it added.
    std::map<RowKey, RowSnapshot> rowsBefore;
    std::set<RowKey> addedRows;
};

// One serializer serves one call.
void saveValue(const meta::IXPClass& descriptor, OutputODBCSerializer& serializer, void* pointer);

}  // namespace qz::odbc_persistence
