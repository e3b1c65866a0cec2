#pragma once
// Reads an object and everything it references from their tables. An
// object already known (to the caller's registry, the live registry or this
// load) is linked in, not read again, so one row gives at most one object
// in the process; each new object is registered before its content is
// read, so references back to it resolve to it. A load may also read rows
// anew into objects already in memory (refreshInPlace), so that whoever holds
// them sees what is stored and no second object stands for the same row.
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "meta/pointer_class.h"
#include "odbc_persistence/mapping_cache.h"
#include "odbc_persistence/mapping_path.h"
#include "odbc_persistence/odbc_serializer.h"
#include "odbc_persistence/read_ahead.h"

namespace qz::odbc_persistence {

class InputODBCSerializer : public IODBCSerializer {
public:
    InputODBCSerializer(odbc::Connection& connection,
                        std::shared_ptr<persistence::WeakControlledValueRegistry> liveRegistry,
                        std::shared_ptr<persistence::IValueRegistry> callerRegistry);
    virtual ~InputODBCSerializer() = default;

    // Stores the object of the pointee class with that key into the pointer
    // at pointer; the pointer is left as it was when the load fails, with
    // row_deleted_error when no row has that key.
    void load(const meta::IXPClass& descriptor, std::int32_t key, void* pointer);
    // Before load: the object in memory that the root is read into, in
    // place of a new one (a copy refreshed from its row): its fields and
    // collections take the stored values, and what it owns is read anew.
    void readRootInto(std::shared_ptr<void> object) { rootTarget = std::move(object); }
    // Before load: which objects in memory that the load reaches are read
    // anew in place, once each, instead of being linked as they are; their
    // collections end with the stored elements.
    using InPlace = std::function<bool(const std::wstring& typeName, std::int32_t key)>;
    void refreshInPlace(InPlace inPlace) { refreshes = std::move(inPlace); }
    // After load: the root's row as read, or none when the root was known
    // already and so not read.
    const std::optional<RowSnapshot>& getRootRow() const { return rootRow; }

    void visitString(const meta::IStringClass& descriptor, void* object) override;
    void visitPointer(const meta::IXPClass& descriptor, void* object) override;
    void visitContainer(const meta::IContainerClass& descriptor, void* object) override;
    void visitAggregate(const meta::IAggregateClass& descriptor, void* object) override;
    void visitPrimitive(const meta::IPrimitiveClass& descriptor, void* object) override;

private:
    std::shared_ptr<void> findKnownObject(const std::wstring& typeName, std::int32_t key) const;
    // An object in memory that this load reads anew rather than links.
    bool isReadInPlace(const std::wstring& typeName, std::int32_t key) const;
    // Known and linked as it is: no row of it is read.
    bool isLinked(const std::wstring& typeName, std::int32_t key) const;
    void readValue(const meta::IClass& descriptor, void* object);
    // Notes the objects not yet known that the current row links to, and
    // the collections that it owns.
    void noteLinks(const meta::IClass& descriptor, MappingPath& path, odbc::Recordset& recordset);

    // Where the links and the owned collections of one kind of row stand.
    struct LinkPlan {
        struct Link {
            const odbc::LongDataHolder* column;
            const meta::IAggregateClass* record;
        };
        struct Owned {
            const meta::IContainerClass* descriptor;
            MappingPath path;
        };
        std::vector<Link> links;
        std::vector<Owned> collections;
        const odbc::LongDataHolder* key = nullptr;  // the row's own key, for its collections
    };
    void planLinks(const meta::IClass& descriptor, MappingPath& path, odbc::Recordset& recordset,
                   LinkPlan& plan);

    std::optional<RowSnapshot> rootRow;
    std::shared_ptr<void> rootTarget;
    InPlace refreshes;
    ReadAhead readAhead;
    MappingCache mapping;  // the columns of the pooled recordsets, asked for every row
    std::unordered_map<const odbc::Recordset*, LinkPlan> linkPlans;  // by read-ahead recordset
};

// One serializer serves one call.
void loadValue(const meta::IXPClass& descriptor, InputODBCSerializer& serializer,
               std::int32_t key, void* pointer);

}  // namespace qz::odbc_persistence
