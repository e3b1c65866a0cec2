#include "odbc_dpm/odbc_data_source.h"

#include <algorithm>

namespace qz::odbc_dpm {

ODBCDataSource::ODBCDataSource(odbc::Recordset& recordset) : store_(recordset) {
    store_.refresh();
}

int ODBCDataSource::GetNumberRows() { return store_.size(); }

void* ODBCDataSource::getRow(int row) { return &store_.row(row); }

void ODBCDataSource::SetValue(int row, int col, const wxString& text) {
    IGridDataSource::SetValue(row, col, text);
    store_.row(row).modified = true;
}

void ODBCDataSource::SetValueAsLong(int row, int col, long value) {
    IGridDataSource::SetValueAsLong(row, col, value);
    store_.row(row).modified = true;
}

bool ODBCDataSource::AppendRows(size_t count) {
    for (size_t i = 0; i < count; ++i) store_.appendNew();
    notifyRowsAppended(count);
    // Leaving the previous row commits it (the data grid's cursor handling).
    moveCursorToRow(GetNumberRows() - 1);
    return true;
}

bool ODBCDataSource::DeleteRows(size_t pos, size_t count) {
    const auto rows = static_cast<size_t>(GetNumberRows());
    if (pos >= rows) return false;
    count = std::min(count, rows - pos);
    closeCellEditor();
    bool all = true;
    // Highest first, so that a refusal keeps every row before it in place.
    for (size_t i = pos + count; i-- > pos;) {
        if (!store_.remove(static_cast<int>(i))) {
            all = false;
            break;
        }
        notifyRowsDeleted(i, 1);
    }
    if (pos >= static_cast<size_t>(GetNumberRows())) moveCursorToRow(GetNumberRows() - 1);
    return all;
}

void ODBCDataSource::refresh() {
    // The editor stores into the row it edits, which must still exist.
    closeCellEditor();
    try {
        store_.refresh();
    } catch (...) {
        IGridDataSource::refresh();  // the grid shows the rows that were read
        throw;
    }
    IGridDataSource::refresh();
}

void ODBCDataSource::commitRow(int row) {
    try {
        store_.save(row);
    } catch (const row_deleted_elsewhere&) {
        // What was typed cannot be stored: the grid shows the stored rows.
        refresh();
        throw;
    }
}

}  // namespace qz::odbc_dpm
