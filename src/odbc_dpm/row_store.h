#pragma once
// The rows of a query held in memory and written back one at a time: the
// model behind the grid source over a recordset. Reading the rows, every save
// and every delete is a piece of database work of its own on the recordset's
// connection (odbc/database_work.h); a database error is rolled back and shown
// in the box "Ошибка" with its diagnostics. A row being edited is held here,
// not in an open transaction: nothing is locked while the user types, and
// leaving the row writes it whole.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "odbc_dpm/row_snapshot.h"

namespace qz::odbc {
class Recordset;
}

namespace qz::odbc_dpm {

// A save of a row whose stored row another desktop deleted: nothing written.
class row_deleted_elsewhere : public std::runtime_error {
public:
    row_deleted_elsewhere();
};

class RowStore {
public:
    // The recordset is opened by the caller (columns added, SELECT run) and
    // must outlive the store. Reads no rows yet.
    explicit RowStore(odbc::Recordset& recordset);

    odbc::Recordset& getRecordset() const { return recordset_; }
    int size() const { return static_cast<int>(rows_.size()); }
    // An assertion for an index outside the rows.
    RowSnapshot& row(int index);

    // Runs the query again with the current parameter values and reads every
    // row; unsaved edits are lost. A row whose fetch fails is dropped; a
    // failure right after another one is raised (the rows read stay). A read
    // of its own, or part of the caller's when the connection holds work.
    void refresh();
    // A new row at the end; nothing reaches the database until it is saved.
    void appendNew();
    // Saves a modified row: INSERT for a new one (whose key columns must be
    // set), else UPDATE by its key. A database error is shown and raised; the
    // row keeps its marks, so the user can correct it and save again. A row
    // that another desktop deleted is not stored again: that is shown and
    // raised as row_deleted_elsewhere.
    void save(int index);
    // Where new rows take their keys from (the page's key source): a new
    // row whose insert meets another desktop's row under its key takes a
    // new key from it for the insert's repeat, which runs once the source
    // has moved above the keys in use (odbc_persistence::runUserWrite).
    // Without one such a row is refused.
    void renewKeysWith(std::function<std::int32_t()> newKey) { newKey_ = std::move(newKey); }
    // Deletes the row; one never saved touches nothing in the database.
    // When the database refuses, the error is shown (why first, for a
    // record other records use: odbc::deletionRefusalText), the row stays
    // and the result is false. A row another desktop deleted already goes,
    // and the user is told so.
    bool remove(int index);

private:
    bool keyIsSet() const;
    // The row's one integer key column set anew from newKey_, in the
    // recordset's holder and in the row.
    void renewKey(RowSnapshot& snapshot);

    odbc::Recordset& recordset_;
    std::vector<RowSnapshot> rows_;
    std::function<std::int32_t()> newKey_;
};

// The fetching loop of refresh. keep takes the row just fetched. A fetch or
// keep that raises a database error drops that row; when the next one fails
// as well the driver is not moving past the failure (the statement or the
// connection failed), so the loop stops there and raises it.
void fetchRows(const std::function<bool()>& fetch, const std::function<void()>& keep);

}  // namespace qz::odbc_dpm
