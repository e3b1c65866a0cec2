#pragma once
// The rows one save writes, gathered table by table before any is written,
// and written in an order that meets every foreign key with no second pass
// over the rows: a table after the tables whose new rows its rows link to,
// and within a table each new row after the new rows it links to. Only links
// that close a cycle (tables that link to each other, rows of one table that
// link round) are written empty at first and filled in at the end.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "odbc/recordset.h"
#include "odbc_persistence/row_snapshot.h"
#include "odbc_persistence/table_writer.h"

namespace qz::odbc_persistence {

class WritePlan {
public:
    // A link of a row to a row that this save adds.
    struct Link {
        std::size_t column;
        std::wstring table;  // the key of the target's table in the plan
        std::int32_t key;
    };

    // layout: the recordset that the row is a snapshot of; table: the key
    // under which the plan knows its table (a class's type name, a
    // collection's path key). The key is in the row's first column.
    void insert(const std::wstring& table, const odbc::Recordset& layout, RowSnapshot row,
                std::vector<Link> links);
    void overwrite(const std::wstring& table, const odbc::Recordset& layout, RowSnapshot row,
                   std::vector<Link> links);
    void remove(const std::wstring& table, const odbc::Recordset& layout, std::int32_t key);

    // Runs the statements; the first failure throws.
    void execute();
    // The rows inserted, overwritten and removed so far.
    std::size_t rowsPlanned() const { return planned_; }

private:
    struct Row {
        RowSnapshot values;
        std::int32_t key;
        std::vector<Link> links;
    };
    struct Table {
        std::unique_ptr<TableWriter> writer;
        std::vector<Row> added;
        std::vector<Row> changed;
        std::vector<std::int32_t> removed;
        std::map<std::int32_t, std::size_t> addedByKey;
    };
    Table& table(const std::wstring& name, const odbc::Recordset& layout);
    // Groups of tables that link to each other, each group after those it links to.
    std::vector<std::vector<std::wstring>> groupsInOrder() const;
    std::vector<std::wstring> orderWithinGroup(const std::vector<std::wstring>& group) const;
    // The new rows of a table, each after those of the same table it links to.
    std::vector<std::size_t> addedInOrder(const Table& table, const std::wstring& name,
                                          std::vector<std::vector<std::size_t>>& cyclic) const;

    std::map<std::wstring, Table> tables_;
    std::vector<std::wstring> seen_;  // table names in the order first met
    std::size_t planned_ = 0;
};

}  // namespace qz::odbc_persistence
