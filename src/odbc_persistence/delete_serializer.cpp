#include "odbc_persistence/delete_serializer.h"

#include <algorithm>

#include "odbc/concurrent_write.h"
#include "odbc_persistence/dialect.h"
#include "odbc_persistence/keyed_select.h"
#include "odbc_persistence/mapper.h"
#include "odbc_persistence/row_errors.h"
#include "odbc_persistence/serializer_support.h"
#include "odbc_persistence/table_writer.h"
#include "tools/errors.h"
#include "tools/logger.h"

namespace qz::odbc_persistence {
namespace {

struct DeleteContext {
    bool root;
    std::int32_t rootKey;
    std::int32_t currentKey;
    MappingPath path;
    odbc::Recordset* recordset;     // positioned on the current row
    std::set<std::wstring>* links;  // where an object row notes its links; none for collection rows
    void* owners;                   // the collections of the rows being read (OwnersByPath)
};

DeleteContext& contextOf(void* object) { return *static_cast<DeleteContext*>(object); }

// A select of the table by groups of keys of one column, as large as the keys need.
KeyedSelect selectFor(std::shared_ptr<odbc::Recordset> table, const wchar_t* column, std::size_t keys,
                      const std::wstring& lockClause = std::wstring()) {
    return KeyedSelect(std::move(table), column, std::min(keys, TableWriter::maxValuesPerStatement), lockClause);
}

// The first of keys that no row holds.
std::int32_t missingKey(const std::vector<std::int32_t>& keys, const std::vector<RowSnapshot>& rows,
                        odbc::Recordset& rs) {
    std::set<std::int32_t> found;
    for (const RowSnapshot& row : rows) {
        row.restore(rs);
        found.insert(keyColumn(rs, L"id").getValue());
    }
    for (const std::int32_t key : keys)
        if (!found.count(key)) return key;
    return 0;
}

}  // namespace

DeleteODBCSerializer::DeleteODBCSerializer(
    odbc::Connection& connection,
    std::shared_ptr<persistence::WeakControlledValueRegistry> liveRegistry,
    std::shared_ptr<persistence::IValueRegistry> callerRegistry)
    : IODBCSerializer(connection, std::move(liveRegistry), std::move(callerRegistry)),
      lockClause(Dialect::of(connection).rowLockClause()) {}

void DeleteODBCSerializer::collectRoot(const meta::IXPClass& descriptor, std::int32_t key) {
    DeleteContext context{true, key, 0, MappingPath(descriptor), nullptr, nullptr, nullptr};
    descriptor.accept(*this, &context);
}

void DeleteODBCSerializer::refuseInUse(const meta::IAggregateClass& record, std::int32_t key) const {
    const std::wstring& typeName = record.getTypeName();
    if ((callerRegistry && callerRegistry->contains(typeName, key)) ||
        (liveRegistry && liveRegistry->contains(typeName, key)))
        QZ_THROW(object_in_use_error, L"Объект класса [%1%] используется в данный момент", record.getName());
}

void DeleteODBCSerializer::note(const meta::IAggregateClass& record, std::int32_t key, Level level) {
    // A root is looked for in memory once its row is found: one another
    // connection deleted is refused as deleted, whatever memory holds of it.
    if (level == Level::reached) refuseInUse(record, key);
    const std::wstring& typeName = record.getTypeName();
    Collected& entry = collected[typeName];
    entry.descriptor = &record;
    if (entry.keys.insert(key).second) unread[typeName].push_back(key);
}

void DeleteODBCSerializer::visitPointer(const meta::IXPClass& descriptor, void* object) {
    DeleteContext& context = contextOf(object);
    const meta::IAggregateClass& record = pointeeRecord(descriptor);
    if (context.root) return note(record, context.rootKey, Level::roots);
    const odbc::LongDataHolder& link = linkColumn(*context.recordset, context.path);
    if (link.isNull()) return;
    // The link goes whether or not its object is deleted, so that no row
    // about to be deleted still refers to another.
    if (context.links) context.links->insert(link.getName());
    if (isIndependent(record) || isShared(record)) return;
    note(record, link.getValue(), Level::reached);
}

void DeleteODBCSerializer::visitContainer(const meta::IContainerClass& descriptor, void* object) {
    DeleteContext& context = contextOf(object);
    auto& owners = *static_cast<OwnersByPath*>(context.owners);
    const auto [found, added] =
        owners.try_emplace(context.path.getKey(), Owners{&descriptor, context.path, {}});
    found->second.keys.push_back(context.currentKey);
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

void DeleteODBCSerializer::readNoted() {
    // A level of the graph at a time: the rows read name the next level. The
    // first level holds the roots the caller noted, nothing else.
    Level level = Level::roots;
    while (!unread.empty()) {
        const auto noted = std::move(unread);
        unread.clear();
        for (const auto& [typeName, keys] : noted) readObjects(*collected.at(typeName).descriptor, keys, level);
        level = Level::reached;
    }
}

void DeleteODBCSerializer::readObjects(const meta::IAggregateClass& record, const std::vector<std::int32_t>& keys,
                                       Level level) {
    KeyedSelect select =
        selectFor(Mapper::instance().buildTable(connection, record), L"id", keys.size(), lockClause);
    const std::vector<RowSnapshot> rows = select.fetchAll(keys);
    odbc::Recordset& rs = select.getRecordset();
    if (rows.size() != keys.size()) {
        // A root's key comes from the caller, who may have read it before
        // another connection deleted the row, or whose deletion of it this
        // one's lock waited for.
        if (level == Level::roots) throw rowNotFound(record.getTypeName(), missingKey(keys, rows, rs));
        // Every row that links to a reached one is locked already, so only a
        // link the database does not guard can lead nowhere. Nothing is
        // deleted; the user repeats the action on what is stored then.
        tools::Logger::instance().log(tools::formatMessage(
            L"Строка объекта класса [%1%] с первичным ключом [%2%] исчезла во время удаления",
            record.getTypeName(), missingKey(keys, rows, rs)));
        throw odbc::concurrent_change_error();
    }
    if (level == Level::roots)
        for (const std::int32_t key : keys) refuseInUse(record, key);
    OwnersByPath owners;
    DeleteContext inner{false, 0, 0, MappingPath(record), &rs, &collected.at(record.getTypeName()).links, &owners};
    for (const RowSnapshot& row : rows) {
        row.restore(rs);
        inner.currentKey = keyColumn(rs, L"id").getValue();
        record.accept(*this, &inner);
    }
    deleteCollections(owners);
}

void DeleteODBCSerializer::deleteCollections(OwnersByPath& owners) {
    for (auto& [pathKey, collection] : owners) {
        KeyedSelect select = selectFor(
            Mapper::instance().buildElementTable(connection, *collection.descriptor, collection.path), L"ownerId",
            collection.keys.size(), lockClause);
        const std::vector<RowSnapshot> rows = select.fetchAll(collection.keys);
        if (rows.empty()) continue;
        odbc::Recordset& rs = select.getRecordset();
        const meta::IClass& elementClass = collection.descriptor->getElementClass();
        const ElementField element(elementClass);
        OwnersByPath inside;
        DeleteContext inner{false, 0, 0, collection.path, &rs, nullptr, &inside};
        inner.path.append(element);
        std::vector<std::int32_t> elementKeys;
        for (const RowSnapshot& row : rows) {
            row.restore(rs);
            inner.currentKey = keyColumn(rs, L"id").getValue();
            elementKeys.push_back(inner.currentKey);
            elementClass.accept(*this, &inner);
        }
        // Rows that name these as their owner go first.
        deleteCollections(inside);
        TableWriter(rs).remove(elementKeys);
    }
}

void DeleteODBCSerializer::executeDeletes() {
    readNoted();
    // Every link among the rows is cleared before the first row goes.
    for (const auto& [typeName, entry] : collected) {
        if (entry.keys.empty() || entry.links.empty()) continue;
        const auto layout = Mapper::instance().buildTable(connection, *entry.descriptor);
        TableWriter(*layout).clear({entry.links.begin(), entry.links.end()},
                                   {entry.keys.begin(), entry.keys.end()});
    }
    for (const auto& [typeName, entry] : collected) {
        if (entry.keys.empty()) continue;
        const auto layout = Mapper::instance().buildTable(connection, *entry.descriptor);
        TableWriter(*layout).remove({entry.keys.begin(), entry.keys.end()});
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
