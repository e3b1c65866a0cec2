#pragma once
// Removes objects from the database with what they own: the rows of their
// collections and the objects they reach through references, except
// objects of independent or shared classes. An object alive in memory (or
// named by the caller's registry) is refused. Collecting clears the links
// of the rows it passes and deletes collection rows at once; the object
// rows go in executeDeletes, class by class. Nothing is committed.
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "meta/aggregate_class.h"
#include "meta/pointer_class.h"
#include "odbc_persistence/mapping_path.h"
#include "odbc_persistence/odbc_serializer.h"

namespace qz::odbc_persistence {

class DeleteODBCSerializer : public IODBCSerializer {
public:
    DeleteODBCSerializer(odbc::Connection& connection,
                         std::shared_ptr<persistence::WeakControlledValueRegistry> liveRegistry,
                         std::shared_ptr<persistence::IValueRegistry> callerRegistry);
    virtual ~DeleteODBCSerializer() = default;

    // Collects the object of the pointer's pointee class with that key.
    void collectRoot(const meta::IXPClass& descriptor, std::int32_t key);
    // Deletes the rows of every collected object: classes by type name,
    // keys ascending within a class. A row already gone is passed over.
    void executeDeletes();

    void visitString(const meta::IStringClass& descriptor, void* object) override;
    void visitPointer(const meta::IXPClass& descriptor, void* object) override;
    void visitContainer(const meta::IContainerClass& descriptor, void* object) override;
    void visitAggregate(const meta::IAggregateClass& descriptor, void* object) override;
    void visitPrimitive(const meta::IPrimitiveClass& descriptor, void* object) override;

private:
    struct Collected {
        const meta::IAggregateClass* descriptor;
        std::set<std::int32_t> keys;
    };
    // The objects to delete, by type name.
    std::map<std::wstring, Collected> collected;
};

// The collecting phase for one root; several roots may be collected before
// the deletes are executed.
void runSerializer(const meta::IXPClass& descriptor, DeleteODBCSerializer& serializer,
                   std::int32_t key);
// Collects one root and executes the deletes. One serializer serves one call.
void deleteValue(const meta::IXPClass& descriptor, DeleteODBCSerializer& serializer,
                 std::int32_t key);

}  // namespace qz::odbc_persistence
