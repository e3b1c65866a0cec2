#pragma once
// The rows of one table whose key column ("id", or "ownerId" for the rows of
// collections) holds one of a group of keys, in ascending "id" order: one
// query for many rows where a server costs a round trip per statement.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "odbc/data_holder.h"
#include "odbc/recordset.h"
#include "odbc_persistence/row_snapshot.h"

namespace qz::odbc_persistence {

class KeyedSelect {
public:
    // table: a recordset of the table's columns of its own; groupSize: keys
    // asked for in one query; lockClause: the dialect's row lock, to keep the
    // rows read from other writers until the transaction ends (the rows then
    // come in no particular order), or empty.
    KeyedSelect(std::shared_ptr<odbc::Recordset> table, const std::wstring& column, std::size_t groupSize,
                const std::wstring& lockClause = std::wstring());

    std::size_t getGroupSize() const { return keys_.size(); }
    // Where the rows that fetch returns restore.
    odbc::Recordset& getRecordset() const { return *recordset_; }

    // One query for one to groupSize keys.
    std::vector<RowSnapshot> fetch(const std::vector<std::int32_t>& group);
    // Every row of the keys, a group at a time.
    std::vector<RowSnapshot> fetchAll(const std::vector<std::int32_t>& keys);

private:
    std::shared_ptr<odbc::Recordset> recordset_;
    std::vector<std::shared_ptr<odbc::LongDataHolder>> keys_;
    std::wstring condition_;  // "<table>.<column> IN (<the parameters>)"
};

}  // namespace qz::odbc_persistence
