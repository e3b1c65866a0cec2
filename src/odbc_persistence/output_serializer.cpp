#include "odbc_persistence/output_serializer.h"

#include <algorithm>
#include <limits>

#include "meta/container_class.h"
#include "meta/primitive_class.h"
#include "meta/string_class.h"
#include "odbc_persistence/column_value.h"
#include "odbc_persistence/delete_serializer.h"
#include "odbc_persistence/drawn_keys.h"
#include "odbc_persistence/dialect.h"
#include "odbc_persistence/keyed_select.h"
#include "odbc_persistence/mapper.h"
#include "odbc_persistence/row_bases.h"
#include "odbc_persistence/row_snapshot.h"
#include "odbc_persistence/serializer_support.h"
#include "persistence/id_manager.h"
#include "persistence/id_support.h"
#include "tools/errors.h"

namespace qz::odbc_persistence {
namespace {

// A count of the objects without keys comes first; then a walk draws keys and
// notes what to read; the last works out the rows.
enum Pass : int { countPass = 0, walkPass = 1, planPass = 2 };

struct WriteContext {
    int mode;
    bool root;
    // The current object's row may be stored already (walk), is stored (plan).
    bool stored;
    void* value;   // may be null: a surplus collection row has no element
    std::int32_t currentKey;
    MappingPath path;
    odbc::Recordset* recordset;           // the row being worked out (plan)
    std::vector<WritePlan::Link>* links;  // its links to rows this save adds (plan)
    // The row being worked out keeps what the program did not change (plan):
    // the links it no longer holds name nothing to delete.
    bool merged = false;
};

WriteContext& contextOf(void* object) { return *static_cast<WriteContext*>(object); }

std::size_t columnIndex(const odbc::Recordset& recordset, const std::wstring& name) {
    return static_cast<std::size_t>(recordset.getColumnIndex(recordset.getColumnByName(name)->holder->getName()));
}

}  // namespace

OutputODBCSerializer::OutputODBCSerializer(
    odbc::Connection& connection,
    std::shared_ptr<persistence::WeakControlledValueRegistry> liveRegistry,
    std::shared_ptr<persistence::IValueRegistry> callerRegistry)
    : IODBCSerializer(connection, std::move(liveRegistry), std::move(callerRegistry)) {}

void OutputODBCSerializer::save(const meta::IXPClass& descriptor, void* pointer) {
    WriteContext count{countPass, true, false, pointer, 0, MappingPath(descriptor), nullptr, nullptr};
    descriptor.accept(*this, &count);
    for (const auto& [sequence, objects] : keyless)
        persistence::currentIdGenerator().expect(sequence, static_cast<std::int32_t>(objects.size()));
    WriteContext walk{walkPass, true, false, pointer, 0, MappingPath(descriptor), nullptr, nullptr};
    descriptor.accept(*this, &walk);
    readStoredRows();
    checkRootRow();
    expectRowKeys();
    ownRegistry = std::make_shared<persistence::ControlledValueRegistry>();
    WriteContext work{planPass, true, false, pointer, 0, MappingPath(descriptor), nullptr, nullptr};
    descriptor.accept(*this, &work);
    plan.execute();
    deleteOrphans();
}

void OutputODBCSerializer::visitAggregate(const meta::IAggregateClass& descriptor, void* object) {
    WriteContext& context = contextOf(object);
    void* const whole = context.value;
    for (const auto& ancestor : descriptor.getAncestors()) {
        context.value = whole ? ancestor->cast(whole) : nullptr;
        ancestor->getClass().accept(*this, object);
    }
    for (const auto& [name, field] : descriptor.getFields()) {
        // The key column stands in for every field named "id".
        if (name == L"id") continue;
        context.value = whole ? field->getAddress(whole) : nullptr;
        context.path.append(*field);
        field->getClass().accept(*this, object);
        context.path.removeLast();
    }
    context.value = whole;
}

void OutputODBCSerializer::writeValue(const meta::IClass& descriptor, void* object) {
    WriteContext& context = contextOf(object);
    if (!context.value || !context.recordset) return;
    writeColumn(descriptor, context.value, mapping.valueColumn(*context.recordset, context.path));
}

void OutputODBCSerializer::visitPrimitive(const meta::IPrimitiveClass& descriptor, void* object) {
    writeValue(descriptor, object);
}

void OutputODBCSerializer::visitString(const meta::IStringClass& descriptor, void* object) {
    writeValue(descriptor, object);
}

void OutputODBCSerializer::visitPointer(const meta::IXPClass& descriptor, void* object) {
    switch (contextOf(object).mode) {
        case countPass: return countObject(descriptor, object);
        case walkPass: return walkObject(descriptor, object);
        default: return planObjectRow(descriptor, object);
    }
}

void OutputODBCSerializer::visitContainer(const meta::IContainerClass& descriptor, void* object) {
    switch (contextOf(object).mode) {
        case countPass: return visitElements(descriptor, object);
        case walkPass: return walkContainer(descriptor, object);
        default: return planContainerRows(descriptor, object);
    }
}

void OutputODBCSerializer::countObject(const meta::IXPClass& descriptor, void* object) {
    // The walk that follows, without drawing keys.
    WriteContext& context = contextOf(object);
    if (!context.value) return;
    const std::shared_ptr<void> target = descriptor.get(context.value);
    if (!target) return;
    const meta::IAggregateClass& record = pointeeRecord(descriptor);
    const auto key = persistence::IdManager::instance().peekKey(record, target.get());
    if (key == 0) keyless[persistence::IdManager::instance().keySequence(record, target.get())].insert(target.get());
    if (!context.root && mapping.isIndependent(record)) return;
    if (key > 0 && callerRegistry && callerRegistry->contains(record.getTypeName(), *key)) return;
    if (!counted.insert(target.get()).second) return;
    WriteContext inner{countPass, false, false, target.get(), 0, MappingPath(record), nullptr, nullptr};
    record.accept(*this, &inner);
}

void OutputODBCSerializer::visitElements(const meta::IContainerClass& descriptor, void* object) {
    WriteContext& context = contextOf(object);
    if (!context.value) return;
    // The elements only lead to the objects they reference, owned as the
    // collection's owner is.
    const ElementField element(descriptor.getElementClass());
    WriteContext inner{context.mode, false, context.stored, nullptr, 0, context.path, nullptr, nullptr};
    inner.path.append(element);
    const auto iterator = descriptor.newIterator(context.value);
    while (iterator->hasNext()) {
        inner.value = iterator->next();
        descriptor.getElementClass().accept(*this, &inner);
    }
}

void OutputODBCSerializer::walkObject(const meta::IXPClass& descriptor, void* object) {
    WriteContext& context = contextOf(object);
    if (!context.value) return;
    const std::shared_ptr<void> target = descriptor.get(context.value);
    if (!target) return;
    const meta::IAggregateClass& record = pointeeRecord(descriptor);
    // A key drawn only now was never given to a row: there is none to look for.
    persistence::IdSupport* const keyed = persistence::IdManager::instance().keyPart(record, target.get());
    const bool keyDrawnNow = keyed && keyed->peekId() == 0;
    const std::int32_t key = objectKey(record, target.get());
    const std::wstring& typeName = record.getTypeName();
    // A write that does not go through takes the key back, and the entry below.
    if (keyDrawnNow) DrawnKeys::note(record, target, key, liveRegistry, typeName);
    if (!context.root && mapping.isIndependent(record)) return;
    // A key drawn before the save (for a snapshot, say) and never given to
    // a row is no key of a stored row: one stored under it is another
    // desktop's, whose key source handed it out too. What a row this save
    // adds owns, unless shared, has no row of its own either.
    const bool added = keyed->isKeyUnstored() ||
                       (context.root ? newRoot : !context.stored && !mapping.isShared(record));

    if (context.root) {
        rootType = &typeName;
        rootKey = key;
    }
    if (callerRegistry && callerRegistry->contains(typeName, key)) return;
    if (ownRegistry->contains(typeName, key)) return;
    ownRegistry->add(typeName, key, nullptr);
    if (liveRegistry && !liveRegistry->contains(typeName, key))
        liveRegistry->add(typeName, key, target);

    if (added) {
        if (!keyDrawnNow) DrawnKeys::note(record, target, key, liveRegistry, typeName);
        addedRows.emplace(typeName, key);
    } else {
        Wanted& wanted = wantedRows[typeName];
        wanted.record = &record;
        wanted.keys.push_back(key);
    }
    WriteContext inner{walkPass, false, !added, target.get(), key, MappingPath(record), nullptr, nullptr};
    record.accept(*this, &inner);
}

void OutputODBCSerializer::walkContainer(const meta::IContainerClass& descriptor, void* object) {
    WriteContext& context = contextOf(object);
    if (!context.value) return;
    // A collection inside an element has no table: the last walk says so.
    if (!passesElement(context.path)) {
        std::size_t size = 0;
        for (const auto iterator = descriptor.newIterator(context.value); iterator->hasNext(); iterator->next()) ++size;
        if (context.stored) {
            const auto [found, added] =
                wantedCollections.try_emplace(context.path.getKey(), WantedCollection{&descriptor, context.path, {}, {}});
            found->second.owners.push_back(context.currentKey);
            found->second.sizes.push_back(size);
        } else {
            newOwnerElements[context.path.getKey()] += static_cast<std::int32_t>(size);
        }
    }
    visitElements(descriptor, object);
}

void OutputODBCSerializer::expectRowKeys() {
    // Elements beyond the rows their owners have get new rows, keyed from
    // the sequence of the collection.
    std::map<std::wstring, std::int32_t> newRows = newOwnerElements;
    for (const auto& [pathKey, wanted] : wantedCollections) {
        const auto stored = storedCollections.find(pathKey);
        for (std::size_t i = 0; i < wanted.owners.size(); ++i) {
            std::size_t have = 0;
            if (stored != storedCollections.end()) {
                const auto rows = stored->second.find(wanted.owners[i]);
                if (rows != stored->second.end()) have = rows->second.size();
            }
            if (wanted.sizes[i] > have) newRows[pathKey] += static_cast<std::int32_t>(wanted.sizes[i] - have);
        }
    }
    for (const auto& [sequence, count] : newRows)
        if (count > 0) persistence::currentIdGenerator().expect(sequence, count);
}

void OutputODBCSerializer::readStoredRows() {
    const auto groupFor = [](std::size_t keys) { return std::min(keys, TableWriter::maxValuesPerStatement); };
    // A guarded root's table comes first, its rows locked: what the save reads
    // after it is then what no other writer changes before this one commits.
    const auto guarded = [this](const std::wstring& typeName) {
        return knownRootRow && rootType && typeName == *rootType;
    };
    std::vector<const std::pair<const std::wstring, Wanted>*> tables;
    for (const auto& entry : wantedRows) tables.insert(guarded(entry.first) ? tables.begin() : tables.end(), &entry);
    for (const auto* entry : tables) {
        const auto& [typeName, wanted] = *entry;
        KeyedSelect select(Mapper::instance().buildTable(connection, *wanted.record), L"id",
                           groupFor(wanted.keys.size()),
                           guarded(typeName) ? Dialect::of(connection).rowLockClause() : std::wstring());
        for (RowSnapshot& row : select.fetchAll(wanted.keys)) {
            row.restore(select.getRecordset());
            storedRows.emplace(RowKey(typeName, keyColumn(select.getRecordset(), L"id").getValue()), std::move(row));
        }
        for (const std::int32_t key : wanted.keys)
            if (!storedRows.count(RowKey(typeName, key))) addedRows.emplace(typeName, key);
    }
    // Collection rows exist only for owners whose rows do.
    for (const auto& [pathKey, wanted] : wantedCollections) {
        std::vector<std::int32_t> owners;
        const std::wstring& ownerType = wanted.path.getClass().getTypeName();
        for (const std::int32_t owner : wanted.owners)
            if (storedRows.count(RowKey(ownerType, owner))) owners.push_back(owner);
        if (owners.empty()) continue;
        KeyedSelect select(Mapper::instance().buildElementTable(connection, *wanted.descriptor, wanted.path),
                           L"ownerId", groupFor(owners.size()));
        auto& byOwner = storedCollections[pathKey];
        // In ascending key order: the i-th row of an owner holds its i-th element.
        for (RowSnapshot& row : select.fetchAll(owners)) {
            row.restore(select.getRecordset());
            byOwner[keyColumn(select.getRecordset(), L"ownerId").getValue()].push_back(std::move(row));
        }
    }
}

void OutputODBCSerializer::checkRootRow() const {
    if (!knownRootRow || !rootType) return;
    const auto stored = storedRows.find(RowKey(*rootType, rootKey));
    // No row: none to write over (a new object, or one deleted elsewhere).
    if (stored == storedRows.end()) return;
    if (stored->second != *knownRootRow)
        throw row_changed_error(tools::toNarrow(tools::formatMessage(
            L"Строка объекта класса [%1%] с первичным ключом [%2%] изменена другим соединением",
            *rootType, rootKey)));
}

void OutputODBCSerializer::planObjectRow(const meta::IXPClass& descriptor, void* object) {
    WriteContext& context = contextOf(object);
    const std::shared_ptr<void> target = context.value ? descriptor.get(context.value) : nullptr;
    const meta::IAggregateClass& record = pointeeRecord(descriptor);
    const std::int32_t key = target ? objectKey(record, target.get()) : 0;
    const std::wstring& typeName = record.getTypeName();

    if (!context.root) {
        // A stored row keeps its cache link, and what memory caches is
        // written by whatever holds it: a cache alone never changes a row.
        if (context.stored && mapping.isCacheLink(context.path)) return;
        odbc::LongDataHolder& link = mapping.linkColumn(*context.recordset, context.path);
        if (!context.merged && !link.isNull() && (!target || link.getValue() != key)) {
            Replaced& entry = replaced[descriptor.getTypeName()];
            entry.descriptor = &descriptor;
            entry.keys.insert(link.getValue());
        }
        if (target)
            link.setValue(key);
        else
            link.setNull(true);
        // A row this save adds must be written before the rows that link to it.
        if (target && addedRows.count(RowKey(typeName, key)))
            context.links->push_back(
                {columnIndex(*context.recordset, link.getName()), typeName, key});
    }
    if (!target) return;
    if (!context.root && mapping.isIndependent(record)) return;

    if (callerRegistry && callerRegistry->contains(typeName, key)) return;
    if (ownRegistry->contains(typeName, key)) return;
    ownRegistry->add(typeName, key, nullptr);

    auto rs = Mapper::instance().borrowRecordset(record, connection);
    const auto stored = storedRows.find(RowKey(typeName, key));
    if (stored != storedRows.end()) {
        stored->second.restore(*rs);
    } else {
        rs->clearValues();
        keyColumn(*rs, L"id").setValue(key);
    }
    std::vector<WritePlan::Link> links;
    const bool merged = mapping.isMerged(record);
    // Reached through an owner, a stored row takes only what the program
    // changed since it read or wrote it (no base known: all of it).
    const std::optional<RowSnapshot> base =
        merged && !context.root && stored != storedRows.end() ? RowBases::instance().find(target.get()) : std::nullopt;
    WriteContext inner{planPass, false, stored != storedRows.end(), target.get(), key, MappingPath(record), &*rs, &links};
    inner.merged = base.has_value();
    const std::size_t plannedBefore = plan.rowsPlanned();
    record.accept(*this, &inner);
    if (merged) {
        RowSnapshot mine(*rs);
        if (base) {
            RowSnapshot wanted = mine.mergedOver(*base, stored->second);
            // A row this save writes is read again, locked: another
            // connection may have written it since it was read unlocked.
            if (wanted != stored->second) {
                if (auto locked = lockedRow(record, key)) {
                    stored->second = std::move(*locked);
                    wanted = mine.mergedOver(*base, stored->second);
                }
            }
            wanted.restore(*rs);
        }
        // The object's own values stand for the row once committed: a value
        // kept from another connection's write is still not the program's change.
        writtenRows.add(target, std::move(mine));
    }
    if (mapping.isChangeCounted(record)) {
        // What the object owns is planned by now: any row written raises the count.
        const RowSnapshot* before = stored != storedRows.end() ? &stored->second : nullptr;
        const bool written = !before || plan.rowsPlanned() != plannedBefore || RowSnapshot(*rs) != *before;
        if (written) raiseChangeCount(*rs);
    }
    RowSnapshot wanted(*rs);
    if (context.root) rootRow = wanted;
    if (stored == storedRows.end()) {
        plan.insert(typeName, *rs, std::move(wanted), std::move(links));
        // Rolled back, a user's write takes the key back (DrawnKeys).
        persistence::IdManager::instance().keyPart(record, target.get())->markKeyStored();
    } else if (wanted != stored->second)
        plan.overwrite(typeName, *rs, std::move(wanted), std::move(links));
}

std::optional<RowSnapshot> OutputODBCSerializer::lockedRow(const meta::IAggregateClass& record, std::int32_t key) {
    const std::wstring lockClause = Dialect::of(connection).rowLockClause();
    // SQLite: the writer holds the whole file, the row read is the stored one.
    if (lockClause.empty()) return std::nullopt;
    KeyedSelect select(Mapper::instance().buildTable(connection, record), L"id", 1, lockClause);
    std::vector<RowSnapshot> rows = select.fetch({key});
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

void OutputODBCSerializer::raiseChangeCount(odbc::Recordset& row) {
    auto& count = dynamic_cast<odbc::LongDataHolder&>(*row.getColumnByName(changeCountColumn)->holder);
    count.setValue(newChangeCount());
}

std::int32_t newChangeCount() {
    // Drawn from a sequence of the database's key generator, never c + 1:
    // two writes of one row, each from a copy that read count c, would
    // otherwise leave equal rows, and a desktop whose commit got no answer
    // would take another's write for its own.
    return persistence::currentIdGenerator().nextId(changeCountColumn);
}

void OutputODBCSerializer::planContainerRows(const meta::IContainerClass& descriptor, void* object) {
    WriteContext& context = contextOf(object);
    const std::wstring table = context.path.getKey();
    auto rs = Mapper::instance().borrowElementRecordset(context.path, connection, descriptor);
    std::vector<RowSnapshot> rows;
    const auto stored = storedCollections.find(table);
    if (stored != storedCollections.end()) {
        const auto owned = stored->second.find(context.currentKey);
        if (owned != stored->second.end()) rows = std::move(owned->second);
    }
    const std::wstring& ownerType = context.path.getClass().getTypeName();
    const bool ownerAdded = addedRows.count(RowKey(ownerType, context.currentKey)) > 0;

    // The i-th element goes into the owner's i-th row by key: rows are
    // reused in place, new rows appended with higher keys, surplus rows removed.
    const meta::IClass& elementClass = descriptor.getElementClass();
    const ElementField element(elementClass);
    std::vector<WritePlan::Link> links;
    WriteContext inner{planPass, false, false, nullptr, 0, context.path, &*rs, &links};
    inner.path.append(element);
    std::size_t next = 0;
    if (context.value) {
        const auto iterator = descriptor.newIterator(context.value);
        while (iterator->hasNext()) {
            inner.value = iterator->next();
            links.clear();
            if (next < rows.size()) {
                const RowSnapshot& before = rows[next++];
                before.restore(*rs);
                inner.currentKey = keyColumn(*rs, L"id").getValue();
                elementClass.accept(*this, &inner);
                RowSnapshot wanted(*rs);
                if (wanted != before) plan.overwrite(table, *rs, std::move(wanted), std::move(links));
            } else {
                rs->clearValues();
                keyColumn(*rs, L"ownerId").setValue(context.currentKey);
                if (ownerAdded)
                    links.push_back({columnIndex(*rs, L"ownerId"), ownerType, context.currentKey});
                inner.currentKey = persistence::currentIdGenerator().nextId(table);
                keyColumn(*rs, L"id").setValue(inner.currentKey);
                elementClass.accept(*this, &inner);
                plan.insert(table, *rs, RowSnapshot(*rs), std::move(links));
            }
        }
    }
    // A surplus row is visited without element, which records what its links held.
    inner.value = nullptr;
    for (; next < rows.size(); ++next) {
        rows[next].restore(*rs);
        inner.currentKey = keyColumn(*rs, L"id").getValue();
        links.clear();
        elementClass.accept(*this, &inner);
        plan.remove(table, *rs, inner.currentKey);
    }
}

void OutputODBCSerializer::deleteOrphans() {
    // Objects written in the update pass, or protected by the caller, stay.
    const auto keep = std::make_shared<persistence::UnionValueRegistry>(ownRegistry, callerRegistry);
    DeleteODBCSerializer remover(connection, liveRegistry, keep);
    for (const auto& [typeName, entry] : replaced) {
        const meta::IAggregateClass& record = pointeeRecord(*entry.descriptor);
        if (mapping.isIndependent(record) || mapping.isShared(record)) continue;
        for (const std::int32_t key : entry.keys)
            if (!keep->contains(record.getTypeName(), key))
                runSerializer(*entry.descriptor, remover, key);
    }
    remover.executeDeletes();
}

void saveValue(const meta::IXPClass& descriptor, OutputODBCSerializer& serializer, void* pointer) {
    serializer.save(descriptor, pointer);
}

}  // namespace qz::odbc_persistence
