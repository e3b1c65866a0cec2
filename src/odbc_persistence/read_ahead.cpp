#include "odbc_persistence/read_ahead.h"

#include <climits>

#include "odbc_persistence/mapper.h"
#include "odbc_persistence/serializer_support.h"

namespace qz::odbc_persistence {

ReadAhead::Table& ReadAhead::table(const meta::IAggregateClass& record) {
    Table& found = tables_[record.getTypeName()];
    if (found.recordset) return found;
    // The same columns in the same order as the table's own recordsets, so a
    // row read here restores into them.
    found.recordset = Mapper::instance().buildTable(connection_, record);
    std::wstring condition = found.recordset->getTableName() + L".id IN (";
    for (std::size_t i = 0; i < groupSize; ++i) {
        const std::wstring name = L"readAheadKey" + std::to_wstring(i);
        auto holder = std::make_shared<odbc::LongDataHolder>(
            name, domains::IntegerDomain(L"", INT32_MIN, INT32_MAX));
        found.recordset->addParameter(holder);
        found.keys.push_back(holder);
        condition += (i ? L", ?" : L"?") + name + L"?";
    }
    found.condition = condition + L")";
    return found;
}

void ReadAhead::want(const meta::IAggregateClass& record, std::int32_t key) {
    Table& entry = table(record);
    if (entry.rows.count(key) || !entry.waitingSet.insert(key).second) return;
    entry.waiting.push_back(key);
}

void ReadAhead::fetchGroup(const meta::IAggregateClass& record, Table& entry, std::int32_t key) {
    // The key asked for, then the latest noted keys: in a walk through a
    // graph those are the ones wanted soonest.
    std::vector<std::int32_t> group{key};
    while (group.size() < groupSize && !entry.waiting.empty()) {
        const std::int32_t next = entry.waiting.back();
        entry.waiting.pop_back();
        entry.waitingSet.erase(next);
        if (next != key && !entry.rows.count(next) && !known_(record.getTypeName(), next))
            group.push_back(next);
    }
    for (std::size_t i = 0; i < groupSize; ++i)
        entry.keys[i]->setValue(i < group.size() ? group[i] : key);  // spare places repeat the key

    odbc::Recordset& rs = *entry.recordset;
    rs.select(3, entry.condition);
    std::vector<RowSnapshot> fetched = fetchRows(rs);
    // Noting only records keys: nothing is read while these rows are noted.
    for (RowSnapshot& row : fetched) {
        row.restore(rs);
        noteLinks_(record, rs);
        entry.rows.emplace(keyColumn(rs, L"id").getValue(), std::move(row));
    }
}

bool ReadAhead::read(const meta::IAggregateClass& record, std::int32_t key, odbc::Recordset& recordset) {
    Table& entry = table(record);
    auto found = entry.rows.find(key);
    if (found == entry.rows.end()) {
            fetchGroup(record, entry, key);
        found = entry.rows.find(key);
        if (found == entry.rows.end()) return false;
    }
    found->second.restore(recordset);
    entry.rows.erase(found);
    return true;
}

}  // namespace qz::odbc_persistence
