#pragma once
// A grid data source over the rows of an SQL query: every fetched row is
// held as a RowSnapshot, grid edits change the snapshot, and when the grid's
// cursor leaves an edited row it is written back (INSERT or UPDATE) in its
// own committed transaction; a deleted row is deleted in the database at once.
//
// The application builds and opens the recordset before the source (columns
// added, cursor type set, SELECT run). A filter is a condition with named
// parameters only ("rubricId = ?rubricId?"): user input goes into the
// parameter holders, never into the SQL text, and refresh runs the query
// again with their current values.
#include "dpm/grid_data_source.h"
#include "odbc_dpm/row_store.h"

namespace qz::odbc_dpm {

class ODBCDataSource : public dpm::IGridDataSource {
public:
    // Reads every row at once. The recordset must outlive the source.
    explicit ODBCDataSource(odbc::Recordset& recordset);

    int GetNumberRows() override;
    // Both mark the row modified after the field stored the value.
    void SetValue(int row, int col, const wxString& text) override;
    void SetValueAsLong(int row, int col, long value) override;
    // Adds count new rows (the grid asks for one) and puts the cursor on the
    // last; nothing reaches the database before the new row is committed.
    bool AppendRows(size_t count = 1) override;
    // Deletes rows from pos on, each in its own transaction; stops at a row
    // the database refuses to delete (shown, kept) and then returns false.
    bool DeleteRows(size_t pos = 0, size_t count = 1) override;

    // Runs the query again and reads every row; unsaved edits are lost.
    void refresh() override;
    // The row's RowSnapshot.
    void* getRow(int row) override;
    // Saves the row when it was modified; a database error is shown and
    // raised, so the grid keeps its cursor on the row. A row another desktop
    // deleted is refused so too, the rows read anew.
    void commitRow(int row) override;

    odbc::Recordset& getRecordset() const { return store_.getRecordset(); }
    // RowStore::renewKeysWith.
    void renewKeysWith(std::function<std::int32_t()> newKey) { store_.renewKeysWith(std::move(newKey)); }

private:
    RowStore store_;
};

}  // namespace qz::odbc_dpm
