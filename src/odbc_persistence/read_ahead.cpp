/*
 * Collects noted keys per table and per collection, and turns them into grouped selects at the
 * moment one of them is asked for. Noting a key costs no query; read and readCollection serve a
 * row kept from an earlier group, or run one select for the wanted key plus waiting ones. Rows
 * that come back pass through noteLinks_, which can note further keys, and stay in a rows map
 * until asked for. Handing a row over removes it, so a second request for the same key goes to the
 * database again.
 */
#include "odbc_persistence/read_ahead.h"

#include "odbc_persistence/mapper.h"
#include "odbc_persistence/serializer_support.h"

namespace qz::odbc_persistence {

ReadAhead::ReadAhead(odbc::Connection& connection, Known known, NoteLinks noteLinks)
    : connection_(connection),
      known_(std::move(known)),
      noteLinks_(std::move(noteLinks)) {}

// The set keeps a key that is noted twice from standing twice in the vector. Since take removes
// keys from both, a key may be noted again later.
void ReadAhead::Group::note(std::int32_t key) {
    if (waitingSet.insert(key).second) waiting.push_back(key);
}

std::vector<std::int32_t> ReadAhead::Group::take(std::int32_t key,
                                                 const std::function<bool(std::int32_t)>& skip) {
    std::vector<std::int32_t> group{key};
    // Popped keys leave the queue even when they are skipped. With 5, 7, 9 waiting and 7 asked
    // for, the group becomes 7, 9, 5: the wanted key goes first and is not added again when it is
    // popped.
    while (group.size() < groupSize && !waiting.empty()) {
        const std::int32_t next = waiting.back();
        waiting.pop_back();
        waitingSet.erase(next);
        if (next != key && !skip(next)) group.push_back(next);
    }
    return group;
}

// The select is built on the first use of a type and kept. Entries live in a std::map, so the
// reference returned stays valid while noting adds other tables.
ReadAhead::Table& ReadAhead::table(const meta::IAggregateClass& record) {
    Table& found = tables_[record.getTypeName()];
    // The same columns in the same order as the table's own recordsets, so a
    // row read here restores into them.
    if (!found.group.select)
        found.group.select =
            std::make_unique<KeyedSelect>(Mapper::instance().buildTable(connection_, record), L"id", groupSize);
    return found;
}

ReadAhead::Collection& ReadAhead::collection(const meta::IContainerClass& descriptor,
                                             const MappingPath& path) {
    // The new entry's elementPath starts as a copy of the owner's path; the element field is
    // appended below, once it has a fixed address on the heap.
    const auto [found, added] = collections_.try_emplace(path.getKey(), Collection{{}, nullptr, path, {}});
    Collection& entry = found->second;
    if (added) {
        entry.group.select = std::make_unique<KeyedSelect>(
            Mapper::instance().buildElementTable(connection_, descriptor, path), L"ownerId", groupSize);
        entry.element = std::make_unique<ElementField>(descriptor.getElementClass());
        entry.elementPath.append(*entry.element);
    }
    return entry;
}

void ReadAhead::want(const meta::IAggregateClass& record, std::int32_t key) {
    Table& entry = table(record);
    if (!entry.rows.count(key)) entry.group.note(key);
}

bool ReadAhead::read(const meta::IAggregateClass& record, std::int32_t key, odbc::Recordset& recordset) {
    Table& entry = table(record);
    auto found = entry.rows.find(key);
    if (found == entry.rows.end()) {
        // Keys whose rows are held here or whose objects are in memory are dropped from the group,
        // but the wanted key is asked for regardless.
        const auto group = entry.group.take(key, [&](std::int32_t next) {
            return entry.rows.count(next) || known_(record.getTypeName(), next);
        });
        odbc::Recordset& rs = entry.group.select->getRecordset();
        // Noting only records keys: nothing is read while these rows are noted.
        for (RowSnapshot& row : entry.group.select->fetch(group)) {
            // The snapshot goes back into the select's own recordset because noteLinks_ and
            // keyColumn read the columns from there.
            row.restore(rs);
            MappingPath path(record);
            noteLinks_(record, path, rs);
            entry.rows.emplace(keyColumn(rs, L"id").getValue(), std::move(row));
        }
        found = entry.rows.find(key);
        // A key without a row leaves no entry behind, so asking for it again repeats the query.
        if (found == entry.rows.end()) return false;
    }
    found->second.restore(recordset);
    entry.rows.erase(found);
    return true;
}

void ReadAhead::wantCollection(const meta::IContainerClass& descriptor, const MappingPath& path,
                               std::int32_t owner) {
    Collection& entry = collection(descriptor, path);
    if (!entry.rows.count(owner)) entry.group.note(owner);
}

std::vector<RowSnapshot> ReadAhead::readCollection(const meta::IContainerClass& descriptor,
                                                   const MappingPath& path, std::int32_t owner,
                                                   odbc::Recordset& recordset) {
    Collection& entry = collection(descriptor, path);
    auto found = entry.rows.find(owner);
    if (found == entry.rows.end()) {
        const auto group = entry.group.take(owner, [&](std::int32_t next) { return entry.rows.count(next) > 0; });
        // Every owner asked for has its rows now, none perhaps.
        for (const std::int32_t asked : group) entry.rows[asked];
        odbc::Recordset& rs = entry.group.select->getRecordset();
        for (RowSnapshot& row : entry.group.select->fetch(group)) {
            row.restore(rs);
            // A copy for each row: noteLinks_ takes the path by non-const reference, and the
            // shared one has to stay as it is.
            MappingPath elementPath = entry.elementPath;
            noteLinks_(descriptor.getElementClass(), elementPath, rs);
            entry.rows[keyColumn(rs, L"ownerId").getValue()].push_back(std::move(row));
        }
        found = entry.rows.find(owner);
    }
    // The entry exists even for an owner without elements, because the wanted owner is the first
    // key of its group; such an owner gets an empty vector.
    std::vector<RowSnapshot> rows = std::move(found->second);
    entry.rows.erase(found);
    return rows;
}

}  // namespace qz::odbc_persistence
