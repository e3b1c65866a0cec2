#pragma once
// Rows of one table written many to a statement, where a server costs a
// round trip per statement: new rows by a multi-row INSERT, changed rows by
// the same INSERT that writes over the stored row of its key, removed rows by
// one DELETE for a group of keys, links of rows about to go cleared by one
// UPDATE for a group of keys. Every value is a bound parameter.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "odbc/recordset.h"
#include "odbc/statement.h"
#include "odbc_persistence/row_snapshot.h"

namespace qz::odbc_persistence {

class TableWriter {
public:
    // Values bound in one statement: what SQLite binds in any build (999),
    // far below PostgreSQL's limit.
    static constexpr std::size_t maxValuesPerStatement = 999;

    // layout: a recordset with the table's columns, key "id" first; the rows
    // given to the writer are snapshots of such a recordset. The writer keeps
    // only the names and types of the columns.
    explicit TableWriter(const odbc::Recordset& layout);

    // Rows new to the table; a key that is taken fails the statement.
    void insert(const std::vector<const RowSnapshot*>& rows);
    // Rows that exist, written over whole.
    void overwrite(const std::vector<const RowSnapshot*>& rows);
    void remove(const std::vector<std::int32_t>& keys);
    // Sets the columns (names of the layout's) to NULL in the rows of the keys.
    void clear(const std::vector<std::wstring>& columns, const std::vector<std::int32_t>& keys);

    std::size_t rowsPerStatement() const { return rowsPerStatement_; }

private:
    enum Kind { insertKind, overwriteKind, removeKind, clearKind };
    // One statement text for a number of rows, with its holders row by row.
    struct Batch {
        std::unique_ptr<odbc::Statement> statement;
        std::vector<std::vector<odbc::IDataHolder*>> rows;
    };
    Batch& batch(Kind kind, std::size_t rows);
    // Runs the statement of each group of keys, the keys bound to its holders.
    void forKeyGroups(Kind kind, const std::vector<std::int32_t>& keys);
    void write(Kind kind, const std::vector<const RowSnapshot*>& rows);
    std::wstring text(Kind kind, const Batch& batch) const;

    odbc::Connection& connection_;
    std::wstring table_;
    std::vector<std::shared_ptr<odbc::IDataHolder>> columns_;  // of the layout's types, not bound
    std::size_t rowsPerStatement_;
    std::map<std::pair<Kind, std::size_t>, Batch> batches_;
    std::vector<std::wstring> cleared_;  // the columns of the clearing statements
};

}  // namespace qz::odbc_persistence
