#pragma once
// The table model behind a data grid: one data field per column over the row
// objects of a concrete source. Cells are read and written as text through
// the fields, their types and attributes come from the fields, and the grid
// learns of added and removed rows through the toolkit's table messages.
#include <cstddef>
#include <memory>
#include <vector>

#include <wx/grid.h>
#include <wx/weakref.h>

#include "dpm/data_field.h"

namespace qz::dpm {

namespace detail {
class EditorControlsCleanup;
}

class IGridDataSource : public wxGridTableBase {
public:
    IGridDataSource();
    ~IGridDataSource() override;

    // Filled by the application before the source is given to a grid.
    std::vector<std::shared_ptr<IDataField>> columns;

    int GetNumberRows() override = 0;
    int GetNumberCols() override;
    bool IsEmptyCell(int row, int col) override;  // true for invalid indices only
    wxString GetValue(int row, int col) override;
    void SetValue(int row, int col, const wxString& text) override;
    wxString GetTypeName(int row, int col) override;  // "double" for invalid indices
    bool CanGetValueAs(int row, int col, const wxString& typeName) override;
    long GetValueAsLong(int row, int col) override;
    void SetValueAsLong(int row, int col, long value) override;
    bool AppendRows(size_t count = 1) override;                 // false here
    bool DeleteRows(size_t pos = 0, size_t count = 1) override;  // false here
    wxString GetColLabelValue(int col) override;
    void SetRowLabelValue(int row, const wxString& label) override;
    void SetColLabelValue(int col, const wxString& label) override;
    bool CanHaveAttributes() override;
    // The column field's attribute with one more reference, for every cell.
    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) override;

    // The grid showing the source, or none; forgets a grid that was destroyed.
    void SetView(wxGrid* grid) override;
    wxGrid* GetView() const override;

    // Brings the grid's row count in line after rows changed behind its back,
    // then repaints it (every visible cell is read again).
    virtual void refresh();
    // The row object of a row.
    virtual void* getRow(int row) = 0;
    // Called by the grid when its cursor is about to leave the row.
    virtual void commitRow(int row);

    bool isValidIndices(int row, int col);

protected:
    // Tells the grid, if any, of appended or deleted rows.
    void notifyRowsAppended(std::size_t count);
    void notifyRowsDeleted(std::size_t pos, std::size_t count);
    // Hides the grid's cell editor, storing its value first.
    void closeCellEditor();
    // Moves the grid's cursor to the first column of the row and scrolls it
    // into view; nothing without a grid or for an invalid row.
    void moveCursorToRow(int row);
    // The field of a valid cell; an assertion for invalid indices.
    IDataField& checkedField(int row, int col);

private:
    wxWeakRef<wxGrid> view_;
    std::unique_ptr<detail::EditorControlsCleanup> cleanup_;
};

}  // namespace qz::dpm
