#include "odbc_persistence/output_serializer.h"

#include "meta/container_class.h"
#include "meta/primitive_class.h"
#include "meta/string_class.h"
#include "odbc_persistence/column_value.h"
#include "odbc_persistence/delete_serializer.h"
#include "odbc_persistence/mapper.h"
#include "odbc_persistence/row_snapshot.h"
#include "odbc_persistence/serializer_support.h"
#include "persistence/id_manager.h"
#include "persistence/id_support.h"
#include "tools/errors.h"

namespace qz::odbc_persistence {
namespace {

enum Pass : int { insertPass = 0, updatePass = 1 };

struct WriteContext {
    int mode;
    bool root;
    bool written;  // a value went into the current row: it is updated
    bool newRow;   // the current row was added by this save: no collection rows refer to it
    void* value;   // may be null: a surplus collection row has no element
    std::int32_t currentKey;
    MappingPath path;
    odbc::Recordset* recordset;  // the current row; none for the root and in the insert pass's collections
};

WriteContext& contextOf(void* object) { return *static_cast<WriteContext*>(object); }

}  // namespace

OutputODBCSerializer::OutputODBCSerializer(
    odbc::Connection& connection,
    std::shared_ptr<persistence::WeakControlledValueRegistry> liveRegistry,
    std::shared_ptr<persistence::IValueRegistry> callerRegistry)
    : IODBCSerializer(connection, std::move(liveRegistry), std::move(callerRegistry)) {}

void OutputODBCSerializer::save(const meta::IXPClass& descriptor, void* pointer) {
    WriteContext insert{insertPass, true, false, false, pointer, 0, MappingPath(descriptor), nullptr};
    descriptor.accept(*this, &insert);
    ownRegistry = std::make_shared<persistence::ControlledValueRegistry>();
    WriteContext update{updatePass, true, false, false, pointer, 0, MappingPath(descriptor), nullptr};
    descriptor.accept(*this, &update);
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
    writeColumn(descriptor, context.value, valueColumn(*context.recordset, context.path));
    context.written = true;
}

void OutputODBCSerializer::visitPrimitive(const meta::IPrimitiveClass& descriptor, void* object) {
    writeValue(descriptor, object);
}

void OutputODBCSerializer::visitString(const meta::IStringClass& descriptor, void* object) {
    writeValue(descriptor, object);
}

void OutputODBCSerializer::visitPointer(const meta::IXPClass& descriptor, void* object) {
    if (contextOf(object).mode == insertPass)
        insertObjectRow(descriptor, object);
    else
        writeReference(descriptor, object);
}

void OutputODBCSerializer::visitContainer(const meta::IContainerClass& descriptor, void* object) {
    if (contextOf(object).mode == insertPass)
        writeContainerObjects(descriptor, object);
    else
        writeContainerRows(descriptor, object);
}

void OutputODBCSerializer::insertObjectRow(const meta::IXPClass& descriptor, void* object) {
    WriteContext& context = contextOf(object);
    if (!context.value) return;
    const std::shared_ptr<void> target = descriptor.get(context.value);
    if (!target) return;
    const meta::IAggregateClass& record = pointeeRecord(descriptor);
    // A key drawn only now was never given to a row: there is none to look for.
    const bool keyDrawnNow = persistence::IdManager::instance().peekKey(record, target.get()) == 0;
    const std::int32_t key = objectKey(record, target.get());
    if (!context.root && isIndependent(record)) return;

    const std::wstring& typeName = record.getTypeName();
    if (callerRegistry && callerRegistry->contains(typeName, key)) return;
    if (ownRegistry->contains(typeName, key)) return;
    ownRegistry->add(typeName, key, nullptr);
    if (liveRegistry && !liveRegistry->contains(typeName, key))
        liveRegistry->add(typeName, key, target);

    auto rs = Mapper::instance().borrowRecordset(record, connection);
    bool exists = false;
    if (!keyDrawnNow) {
        selectByKey(*rs, key);
        exists = rs->fetch();
        rs->closeCursor();
        // The update pass starts from the row as the database holds it.
        if (exists) rowsBefore.emplace(std::make_pair(typeName, key), RowSnapshot(*rs));
    }
    rs->clearValues();
    keyColumn(*rs, L"id").setValue(key);

    // Referenced objects are inserted first, depth first; this row's links
    // stay NULL until the update pass, so no foreign key can fail here.
    WriteContext inner{insertPass, false, false, false, target.get(), key, MappingPath(record), &*rs};
    record.accept(*this, &inner);
    if (!exists) {
        rs->insert();
        rowsBefore.emplace(std::make_pair(typeName, key), RowSnapshot(*rs));
        addedRows.emplace(typeName, key);
    }
}

void OutputODBCSerializer::writeReference(const meta::IXPClass& descriptor, void* object) {
    WriteContext& context = contextOf(object);
    const std::shared_ptr<void> target = context.value ? descriptor.get(context.value) : nullptr;
    const meta::IAggregateClass& record = pointeeRecord(descriptor);
    const std::int32_t key = target ? objectKey(record, target.get()) : 0;

    if (!context.root) {
        odbc::LongDataHolder& link = linkColumn(*context.recordset, context.path);
        if (!link.isNull() && (!target || link.getValue() != key)) {
            Replaced& entry = replaced[descriptor.getTypeName()];
            entry.descriptor = &descriptor;
            entry.keys.insert(link.getValue());
        }
        if (target && (link.isNull() || link.getValue() != key)) {
            link.setValue(key);
            context.written = true;
        } else if (!target && !link.isNull()) {
            link.setNull(true);
            context.written = true;
        }
    }
    if (!target) return;
    if (!context.root && isIndependent(record)) return;

    const std::wstring& typeName = record.getTypeName();
    if (callerRegistry && callerRegistry->contains(typeName, key)) return;
    if (ownRegistry->contains(typeName, key)) return;
    ownRegistry->add(typeName, key, nullptr);

    auto rs = Mapper::instance().borrowRecordset(record, connection);
    const auto before = rowsBefore.find(std::make_pair(typeName, key));
    if (before != rowsBefore.end()) {
        before->second.restore(*rs);
    } else {
        selectByKey(*rs, key);
        QZ_ASSERT(rs->fetch());
        rs->closeCursor();
    }

    const bool added = addedRows.count(std::make_pair(typeName, key)) > 0;
    WriteContext inner{updatePass, false, false, added, target.get(), key, MappingPath(record), &*rs};
    record.accept(*this, &inner);
    if (inner.written) rs->update();
}

void OutputODBCSerializer::writeContainerObjects(const meta::IContainerClass& descriptor,
                                                 void* object) {
    WriteContext& context = contextOf(object);
    if (!context.value) return;
    // No element row is written in this pass: the elements only lead to the
    // objects whose rows must exist before the rows that refer to them.
    const ElementField element(descriptor.getElementClass());
    WriteContext inner{insertPass, false, false, false, nullptr, 0, context.path, nullptr};
    inner.path.append(element);
    const auto iterator = descriptor.newIterator(context.value);
    while (iterator->hasNext()) {
        inner.value = iterator->next();
        descriptor.getElementClass().accept(*this, &inner);
    }
}

void OutputODBCSerializer::writeContainerRows(const meta::IContainerClass& descriptor,
                                              void* object) {
    WriteContext& context = contextOf(object);
    auto rs = Mapper::instance().borrowElementRecordset(context.path, connection, descriptor);
    std::vector<RowSnapshot> rows;
    if (!context.newRow) {
        selectByOwner(*rs, context.currentKey);
        rows = fetchRows(*rs);
    }

    // The i-th element goes into the owner's i-th row by key: rows are
    // reused in place, new rows appended with higher keys, surplus rows removed.
    const meta::IClass& elementClass = descriptor.getElementClass();
    const ElementField element(elementClass);
    WriteContext inner{updatePass, false, false, false, nullptr, 0, context.path, &*rs};
    inner.path.append(element);
    std::size_t next = 0;
    if (context.value) {
        const std::wstring sequence = context.path.getKey();
        const auto iterator = descriptor.newIterator(context.value);
        while (iterator->hasNext()) {
            inner.value = iterator->next();
            inner.written = false;
            inner.newRow = next >= rows.size();
            if (next < rows.size()) {
                rows[next++].restore(*rs);
                inner.currentKey = keyColumn(*rs, L"id").getValue();
                elementClass.accept(*this, &inner);
                rs->update();
            } else {
                rs->clearValues();
                keyColumn(*rs, L"ownerId").setValue(context.currentKey);
                inner.currentKey = persistence::currentIdGenerator().nextId(sequence);
                keyColumn(*rs, L"id").setValue(inner.currentKey);
                elementClass.accept(*this, &inner);
                rs->insert();
            }
        }
    }
    // A surplus row is visited without element, which records what its links held.
    inner.value = nullptr;
    for (; next < rows.size(); ++next) {
        rows[next].restore(*rs);
        inner.currentKey = keyColumn(*rs, L"id").getValue();
        elementClass.accept(*this, &inner);
        rs->remove();
    }
}

void OutputODBCSerializer::deleteOrphans() {
    // Objects written in the update pass, or protected by the caller, stay.
    const auto keep = std::make_shared<persistence::UnionValueRegistry>(ownRegistry, callerRegistry);
    DeleteODBCSerializer remover(connection, liveRegistry, keep);
    for (const auto& [typeName, entry] : replaced) {
        const meta::IAggregateClass& record = pointeeRecord(*entry.descriptor);
        if (isIndependent(record) || isShared(record)) continue;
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
