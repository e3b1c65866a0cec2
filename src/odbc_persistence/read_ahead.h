#pragma once
// Rows of object tables read ahead in groups. The links of the rows read so
// far name the objects that a load will want next; when one of them is
// wanted, a single query brings it together with the others of its table
// that are still waiting, instead of one query each.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "meta/aggregate_class.h"
#include "odbc/connection.h"
#include "odbc/data_holder.h"
#include "odbc/recordset.h"
#include "odbc_persistence/row_snapshot.h"

namespace qz::odbc_persistence {

class ReadAhead {
public:
    // Keys asked for in one query.
    static constexpr std::size_t groupSize = 64;
    // Whether the object of a class with that key is in memory already.
    using Known = std::function<bool(const std::wstring& typeName, std::int32_t key)>;
    // Called for every row read, positioned in a recordset of the record's
    // table, to note the rows it links to: a walk through a tree then reads
    // it a level at a time, not a row at a time.
    using NoteLinks = std::function<void(const meta::IAggregateClass& record, odbc::Recordset& row)>;

    ReadAhead(odbc::Connection& connection, Known known, NoteLinks noteLinks)
        : connection_(connection), known_(std::move(known)), noteLinks_(std::move(noteLinks)) {}

    // Notes that a row read so far links to the record's row with that key.
    void want(const meta::IAggregateClass& record, std::int32_t key);
    // Puts the row with that key into recordset, a recordset of the record's
    // table; false when the table has no such row.
    bool read(const meta::IAggregateClass& record, std::int32_t key, odbc::Recordset& recordset);

private:
    struct Table {
        std::shared_ptr<odbc::Recordset> recordset;  // selects the rows of the key parameters
        std::vector<std::shared_ptr<odbc::LongDataHolder>> keys;
        std::wstring condition;                       // "<table>.id IN (<the key parameters>)"
        std::vector<std::int32_t> waiting;            // noted keys, oldest first
        std::unordered_set<std::int32_t> waitingSet;
        std::unordered_map<std::int32_t, RowSnapshot> rows;  // read, not yet used
    };

    Table& table(const meta::IAggregateClass& record);
    void fetchGroup(const meta::IAggregateClass& record, Table& table, std::int32_t key);

    odbc::Connection& connection_;
    Known known_;
    NoteLinks noteLinks_;
    std::map<std::wstring, Table> tables_;
};

}  // namespace qz::odbc_persistence
