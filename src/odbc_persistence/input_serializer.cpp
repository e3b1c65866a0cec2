/*
 * Reads a graph of objects from their rows, starting at one root key. load() visits the root
 * pointer; visitPointer takes an object from memory or reads its row, registers it and visits its
 * record, whose fields, links and collections come back through the same visitor. A ReadContext
 * travels as the visitor's object argument and says where to write and which row to read.
 * Meanwhile noteLinks tells the read-ahead which linked rows and collections the walk will want.
 */
#include "odbc_persistence/input_serializer.h"

#include "meta/container_class.h"
#include "meta/primitive_class.h"
#include "meta/string_class.h"
#include "odbc_persistence/column_value.h"
#include "odbc_persistence/mapper.h"
#include "odbc_persistence/row_bases.h"
#include "odbc_persistence/row_errors.h"
#include "odbc_persistence/row_snapshot.h"
#include "odbc_persistence/serializer_support.h"
#include "persistence/serializer.h"
#include "tools/errors.h"

namespace qz::odbc_persistence {
namespace {

// path and recordset belong together: the path finds its columns in that recordset's current row.
// A record or a collection therefore starts a new context, while fields and ancestors share the
// one they are in.
struct ReadContext {
    bool root;
    std::int32_t rootKey;
    void* value;  // what the visited descriptor describes: pointer, object, field, element
    std::int32_t currentKey;
    MappingPath path;
    odbc::Recordset* recordset;  // positioned on the current row; none for the root
    bool inPlace = false;        // the object read is one in memory, read anew
};

// The cast is unchecked, so the visit methods may be entered only with a ReadContext as their
// object.
ReadContext& contextOf(void* object) { return *static_cast<ReadContext*>(object); }

}  // namespace

// Both callbacks capture this, so the serializer must stay at its address as long as the
// read-ahead may call them.
InputODBCSerializer::InputODBCSerializer(
    odbc::Connection& connection,
    std::shared_ptr<persistence::WeakControlledValueRegistry> liveRegistry,
    std::shared_ptr<persistence::IValueRegistry> callerRegistry)
    : IODBCSerializer(connection, std::move(liveRegistry), std::move(callerRegistry)),
      readAhead(
          connection,
          [this](const std::wstring& typeName, std::int32_t key) {
              return isLinked(typeName, key);
          },
          [this](const meta::IClass& descriptor, MappingPath& path, odbc::Recordset& row) {
              noteLinks(descriptor, path, row);
          }) {}

void InputODBCSerializer::load(const meta::IXPClass& descriptor, std::int32_t key,
                               void* pointer) {
    ReadContext context{true, key, pointer, 0, MappingPath(descriptor), nullptr};
    descriptor.accept(*this, &context);
}

// The order decides which object wins when several registries know the key: the caller's, then the
// live one, then what this load has made. Null means that none of them has it.
std::shared_ptr<void> InputODBCSerializer::findKnownObject(const std::wstring& typeName,
                                                           std::int32_t key) const {
    if (callerRegistry && callerRegistry->contains(typeName, key))
        return callerRegistry->find(typeName, key);
    if (liveRegistry && liveRegistry->contains(typeName, key))
        return liveRegistry->find(typeName, key);
    if (ownRegistry->contains(typeName, key)) return ownRegistry->find(typeName, key);
    return nullptr;
}

// An object already in ownRegistry has been met by this load and is not read again. Without that
// test two refreshed records that link to each other would be read in turn without end.
bool InputODBCSerializer::isReadInPlace(const std::wstring& typeName, std::int32_t key) const {
    return refreshes && !ownRegistry->contains(typeName, key) && refreshes(typeName, key);
}

// Keeps the read-ahead in step with visitPointer: true where a link would be set to an object in
// memory without reading its row.
bool InputODBCSerializer::isLinked(const std::wstring& typeName, std::int32_t key) const {
    return findKnownObject(typeName, key) != nullptr && !isReadInPlace(typeName, key);
}

void InputODBCSerializer::visitPointer(const meta::IXPClass& descriptor, void* object) {
    ReadContext& context = contextOf(object);
    std::int32_t key = context.rootKey;
    if (!context.root) {
        const odbc::LongDataHolder& link = mapping.linkColumn(*context.recordset, context.path);
        if (link.isNull()) {
            descriptor.set(context.value, nullptr);
            return;
        }
        key = link.getValue();
    }
    const meta::IAggregateClass& record = pointeeRecord(descriptor);
    const std::wstring& typeName = record.getTypeName();
    // The object in memory, with any changes it carries, is the result,
    // unless it is to be read anew in place (the root to be refreshed, or
    // one that the load refreshes).
    std::shared_ptr<void> target = context.root ? rootTarget : nullptr;
    // A root target goes ahead of the registries, so its row is read even if they know the key.
    if (!target) {
        if (std::shared_ptr<void> known = findKnownObject(typeName, key)) {
            if (!isReadInPlace(typeName, key)) {
                descriptor.set(context.value, known);
                return;
            }
            target = std::move(known);
        }
    }

    auto rs = Mapper::instance().borrowRecordset(record, connection);
    const bool rowFound = readAhead.read(record, key, *rs);
    // The root's key comes from the caller, who may have read it before
    // another connection deleted the row; a row that a row read in the same
    // transaction links to or owns is there by the schema's keys.
    if (!rowFound && context.root)
        throw rowNotFound(typeName, key);
    QZ_ASSERT(rowFound);
    if (context.root) rootRow.emplace(*rs);

    const bool inPlace = target != nullptr;
    const std::shared_ptr<void> made = inPlace ? target : descriptor.makePointer(record.newInstance());
    if (mapping.isMerged(record)) RowBases::instance().remember(made, RowSnapshot(*rs));
    // Registered before its fields are read, so that circular links end: if record 7 owns a row
    // that links back to 7, that link finds this object, still being filled, instead of reading
    // row 7 again.
    ownRegistry->add(typeName, key, made);
    // An entry already there is left alone, as when the object is read in place.
    if (liveRegistry && !liveRegistry->contains(typeName, key)) liveRegistry->add(typeName, key, made);
    // The path starts afresh at the record, since the columns of its row are named from there. The
    // key is passed on because the record's collections are read by it.
    ReadContext inner{false, 0, made.get(), key, MappingPath(record), &*rs, inPlace};
    record.accept(*this, &inner);
    // Set last: if reading the record throws, the pointer keeps its former value.
    descriptor.set(context.value, made);
}

// Points context.value at each ancestor part and field in turn and puts the whole object back at
// the end. Ancestors leave the path alone, matching the columns that FieldsBuilder adds for them.
void InputODBCSerializer::visitAggregate(const meta::IAggregateClass& descriptor, void* object) {
    ReadContext& context = contextOf(object);
    void* const whole = context.value;
    for (const auto& ancestor : descriptor.getAncestors()) {
        // A base part may lie at another address than the whole object, so the ancestor's fields
        // must be located from the cast pointer.
        context.value = ancestor->cast(whole);
        ancestor->getClass().accept(*this, object);
    }
    // "id" included: the key column gives every object, and every record
    // held in a collection row, the key of its row.
    for (const auto& [name, field] : descriptor.getFields()) {
        context.value = field->getAddress(whole);
        context.path.append(*field);
        field->getClass().accept(*this, object);
        context.path.removeLast();
    }
    context.value = whole;
}

void InputODBCSerializer::readValue(const meta::IClass& descriptor, void* object) {
    ReadContext& context = contextOf(object);
    readColumn(descriptor, mapping.valueColumn(*context.recordset, context.path), context.value);
}

void InputODBCSerializer::visitPrimitive(const meta::IPrimitiveClass& descriptor, void* object) {
    readValue(descriptor, object);
}

void InputODBCSerializer::visitString(const meta::IStringClass& descriptor, void* object) {
    readValue(descriptor, object);
}

// The rows are fetched by the owner's key, as snapshots, before the first element is visited. Each
// is then restored into the recordset, where the element's path finds its columns.
void InputODBCSerializer::visitContainer(const meta::IContainerClass& descriptor, void* object) {
    ReadContext& context = contextOf(object);
    auto rs = Mapper::instance().borrowElementRecordset(context.path, connection, descriptor);
    const std::vector<RowSnapshot> rows = readAhead.readCollection(descriptor, context.path, context.currentKey, *rs);

    const meta::IClass& elementClass = descriptor.getElementClass();
    const ElementField element(elementClass);
    ReadContext inner{false, 0, nullptr, 0, context.path, &*rs};
    inner.path.append(element);
    // Appended to what the collection holds: nothing, for a new object; an
    // object read in place has all its elements read anew.
    if (context.inPlace) descriptor.clear(context.value);
    for (const RowSnapshot& row : rows) {
        row.restore(*rs);
        // The element row's own key, not the owner's: a collection inside the element is read by
        // it.
        inner.currentKey = keyColumn(*rs, L"id").getValue();
        const persistence::NewValue value(elementClass);
        inner.value = value.get();
        elementClass.accept(*this, &inner);
        // Inserted after the visit, so the collection receives a filled element.
        descriptor.insert(context.value, value.get());
    }
}

// Walks the descriptors as visitAggregate does, but gathers link columns and collections instead
// of values. It stops at pointers, so classes that refer to each other do not recurse forever. The
// plan holds addresses of this recordset's columns and must not be used with another recordset.
void InputODBCSerializer::planLinks(const meta::IClass& descriptor, MappingPath& path,
                                    odbc::Recordset& recordset, LinkPlan& plan) {
    if (const auto* pointer = dynamic_cast<const meta::IXPClass*>(&descriptor)) {
        plan.links.push_back({&linkColumn(recordset, path), &pointeeRecord(*pointer)});
        return;
    }
    if (const auto* collection = dynamic_cast<const meta::IContainerClass*>(&descriptor)) {
        plan.collections.push_back({collection, path});
        return;
    }
    const auto* record = dynamic_cast<const meta::IAggregateClass*>(&descriptor);
    if (!record) return;  // values
    for (const auto& ancestor : record->getAncestors()) planLinks(ancestor->getClass(), path, recordset, plan);
    for (const auto& [name, field] : record->getFields()) {
        path.append(*field);
        planLinks(field->getClass(), path, recordset, plan);
        path.removeLast();
    }
}

// The first row of a recordset builds its plan and later rows reuse it: 200 rows with two links
// each cost one walk of the descriptors and 400 column reads.
void InputODBCSerializer::noteLinks(const meta::IClass& descriptor, MappingPath& path,
                                    odbc::Recordset& recordset) {
    // A recordset of the read-ahead always holds rows of one kind.
    auto [found, added] = linkPlans.try_emplace(&recordset);
    LinkPlan& plan = found->second;
    if (added) {
        planLinks(descriptor, path, recordset, plan);
        // Looked up just when there are collections; without them the last loop is empty and the
        // key is not touched.
        if (!plan.collections.empty()) plan.key = &keyColumn(recordset, L"id");
    }
    for (const LinkPlan::Link& link : plan.links) {
        if (link.column->isNull()) continue;
        const std::int32_t key = link.column->getValue();
        // An object that visitPointer would take from memory needs no row, so none is asked for.
        if (!isLinked(link.record->getTypeName(), key)) readAhead.want(*link.record, key);
    }
    for (const LinkPlan::Owned& owned : plan.collections)
        readAhead.wantCollection(*owned.descriptor, owned.path, plan.key->getValue());
}

// pointer must be of the kind that descriptor describes: void* carries no type to check it by.
void loadValue(const meta::IXPClass& descriptor, InputODBCSerializer& serializer,
               std::int32_t key, void* pointer) {
    serializer.load(descriptor, key, pointer);
}

}  // namespace qz::odbc_persistence
