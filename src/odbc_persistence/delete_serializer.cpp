#include "odbc_persistence/delete_serializer.h"

#include "meta/container_class.h"
#include "odbc_persistence/mapper.h"
#include "odbc_persistence/row_snapshot.h"
#include "odbc_persistence/serializer_support.h"
#include "tools/errors.h"

namespace qz::odbc_persistence {
namespace {

struct DeleteContext {
    bool root;
    std::int32_t rootKey;
    std::int32_t currentKey;
    bool modified;  // a link of the current row was cleared
    MappingPath path;
    odbc::Recordset* recordset;
};

DeleteContext& contextOf(void* object) { return *static_cast<DeleteContext*>(object); }

}  // namespace

DeleteODBCSerializer::DeleteODBCSerializer(
    odbc::Connection& connection,
    std::shared_ptr<persistence::WeakControlledValueRegistry> liveRegistry,
    std::shared_ptr<persistence::IValueRegistry> callerRegistry)
    : IODBCSerializer(connection, std::move(liveRegistry), std::move(callerRegistry)) {}

void DeleteODBCSerializer::collectRoot(const meta::IXPClass& descriptor, std::int32_t key) {
    DeleteContext context{true, key, 0, false, MappingPath(descriptor), nullptr};
    descriptor.accept(*this, &context);
}

void DeleteODBCSerializer::visitPointer(const meta::IXPClass& descriptor, void* object) {
    DeleteContext& context = contextOf(object);
    std::int32_t key = context.rootKey;
    if (!context.root) {
        // The link goes whether or not its object is deleted, so that no
        // row about to be deleted still refers to another.
        odbc::LongDataHolder& link = linkColumn(*context.recordset, context.path);
        if (link.isNull()) return;
        key = link.getValue();
        link.setNull(true);
        context.modified = true;
    }
    const meta::IAggregateClass& record = pointeeRecord(descriptor);
    if (!context.root && (isIndependent(record) || isShared(record))) return;

    const std::wstring& typeName = record.getTypeName();
    if ((callerRegistry && callerRegistry->contains(typeName, key)) ||
        (liveRegistry && liveRegistry->contains(typeName, key)))
        QZ_THROW(std::logic_error, L"Объект класса [%1%] используется в данный момент",
                 record.getName());
    Collected& entry = collected[typeName];
    entry.descriptor = &record;
    if (entry.keys.count(key)) return;

    auto rs = Mapper::instance().borrowRecordset(record, connection);
    selectByKey(*rs, key);
    QZ_ASSERT(rs->fetch());
    rs->closeCursor();
    entry.keys.insert(key);

    DeleteContext inner{false, 0, key, false, MappingPath(record), &*rs};
    record.accept(*this, &inner);
    if (inner.modified) rs->update();
}

void DeleteODBCSerializer::visitContainer(const meta::IContainerClass& descriptor, void* object) {
    DeleteContext& context = contextOf(object);
    auto rs = Mapper::instance().borrowElementRecordset(context.path, connection, descriptor);
    selectByOwner(*rs, context.currentKey);
    const std::vector<RowSnapshot> rows = fetchRows(*rs);

    const ElementField element(descriptor.getElementClass());
    DeleteContext inner{false, 0, 0, false, context.path, &*rs};
    inner.path.append(element);
    for (const RowSnapshot& row : rows) {
        row.restore(*rs);
        inner.currentKey = keyColumn(*rs, L"id").getValue();
        inner.modified = false;
        descriptor.getElementClass().accept(*this, &inner);
        rs->remove();
    }
}

void DeleteODBCSerializer::visitAggregate(const meta::IAggregateClass& descriptor, void* object) {
    DeleteContext& context = contextOf(object);
    for (const auto& ancestor : descriptor.getAncestors())
        ancestor->getClass().accept(*this, object);
    for (const auto& [name, field] : descriptor.getFields()) {
        context.path.append(*field);
        field->getClass().accept(*this, object);
        context.path.removeLast();
    }
}

void DeleteODBCSerializer::visitString(const meta::IStringClass&, void*) {}
void DeleteODBCSerializer::visitPrimitive(const meta::IPrimitiveClass&, void*) {}

void DeleteODBCSerializer::executeDeletes() {
    for (const auto& [typeName, entry] : collected) {
        if (entry.keys.empty()) continue;
        auto rs = Mapper::instance().borrowRecordset(*entry.descriptor, connection);
        for (const std::int32_t key : entry.keys) {
            rs->clearValues();
            keyColumn(*rs, L"id").setValue(key);
            rs->remove();
        }
    }
}

void runSerializer(const meta::IXPClass& descriptor, DeleteODBCSerializer& serializer,
                   std::int32_t key) {
    serializer.collectRoot(descriptor, key);
}

void deleteValue(const meta::IXPClass& descriptor, DeleteODBCSerializer& serializer,
                 std::int32_t key) {
    runSerializer(descriptor, serializer, key);
    serializer.executeDeletes();
}

}  // namespace qz::odbc_persistence
