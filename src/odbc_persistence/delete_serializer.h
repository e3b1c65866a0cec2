#pragma once
// Removes objects from the database with what they own: the rows of their
// collections and the objects they reach through references, except
// objects of independent or shared classes. An object alive in memory (or
// named by the caller's registry) is refused (object_in_use_error). The
// rows are read, cleared and deleted by groups of keys, table by table, a
// level of the graph at a time: a few statements per table however many
// rows go. Collection rows are deleted as soon as their links are known,
// the object rows in executeDeletes, once every link among them is
// cleared. Nothing is committed. Every row read is locked against other
// writers until the transaction ends (on SQLite the write holds the whole
// file): another deletion of the same objects waits for this one and then
// finds them gone, and no row this one reached goes before it deletes it.
#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "meta/aggregate_class.h"
#include "meta/container_class.h"
#include "meta/pointer_class.h"
#include "odbc_persistence/mapping_path.h"
#include "odbc_persistence/odbc_serializer.h"

namespace qz::odbc_persistence {

// A deletion refused for an object that is in memory: what holds it would
// take it for a stored one.
class object_in_use_error : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class DeleteODBCSerializer : public IODBCSerializer {
public:
    DeleteODBCSerializer(odbc::Connection& connection,
                         std::shared_ptr<persistence::WeakControlledValueRegistry> liveRegistry,
                         std::shared_ptr<persistence::IValueRegistry> callerRegistry);
    virtual ~DeleteODBCSerializer() = default;

    // Notes the object of the pointer's pointee class with that key for
    // deletion.
    void collectRoot(const meta::IXPClass& descriptor, std::int32_t key);
    // Reads what the noted objects own and reach, deletes their collection
    // rows, clears the links of their rows and deletes them. A noted object
    // whose row is gone (another connection deleted it) refuses the
    // deletion with row_deleted_error, one in use with object_in_use_error;
    // a reached object whose row is gone (a link no key of the database
    // guards) with odbc::concurrent_change_error. The caller rolls back what
    // went before.
    void executeDeletes();

    void visitString(const meta::IStringClass& descriptor, void* object) override;
    void visitPointer(const meta::IXPClass& descriptor, void* object) override;
    void visitContainer(const meta::IContainerClass& descriptor, void* object) override;
    void visitAggregate(const meta::IAggregateClass& descriptor, void* object) override;
    void visitPrimitive(const meta::IPrimitiveClass& descriptor, void* object) override;

private:
    struct Collected {
        const meta::IAggregateClass* descriptor = nullptr;
        std::set<std::int32_t> keys;
        std::set<std::wstring> links;  // link columns that hold a key in some row
    };
    // The owners of one collection whose rows go.
    struct Owners {
        const meta::IContainerClass* descriptor;
        MappingPath path;
        std::vector<std::int32_t> keys;
    };
    using OwnersByPath = std::map<std::wstring, Owners>;

    // The noted roots, or the objects their rows reach.
    enum class Level { roots, reached };

    // Refuses an object in use.
    void refuseInUse(const meta::IAggregateClass& record, std::int32_t key) const;
    void note(const meta::IAggregateClass& record, std::int32_t key, Level level);
    void readNoted();
    void readObjects(const meta::IAggregateClass& record, const std::vector<std::int32_t>& keys, Level level);
    void deleteCollections(OwnersByPath& owners);

    // The dialect's row lock, which every read of the deletion takes.
    const std::wstring lockClause;
    // The objects to delete, by type name, and those of them not yet read.
    std::map<std::wstring, Collected> collected;
    std::map<std::wstring, std::vector<std::int32_t>> unread;
};

// Notes one root; several roots may be noted before the deletes are executed.
void runSerializer(const meta::IXPClass& descriptor, DeleteODBCSerializer& serializer,
                   std::int32_t key);
// Notes one root and executes the deletes. One serializer serves one call.
void deleteValue(const meta::IXPClass& descriptor, DeleteODBCSerializer& serializer,
                 std::int32_t key);

}  // namespace qz::odbc_persistence
