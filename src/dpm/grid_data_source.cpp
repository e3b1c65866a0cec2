/*
 * Serves a grid's cell requests by pairing the column's field with the row object from getRow, so
 * the fields do the reading, writing and conversion. Row changes travel the other way, as table
 * messages to the grid held in view_. SetView ties the two together and also installs the cleanup
 * that detaches cell editors when that grid is destroyed.
 */
#include "dpm/grid_data_source.h"

#include "dpm/cell_edit_ending.h"
#include "tools/errors.h"

namespace qz::dpm {
namespace detail {

// A cell editor installed on a field's attribute outlives the grids that
// used it, but its control is a child of the grid that created it: when that
// grid goes, the control goes first, while the editor can still remove the
// handler it pushed onto it (the toolkit asserts otherwise, and the editor
// would later touch a destroyed window). The next grid creates it again. An
// editor still open is dropped before: the grid's destructor would hide it
// through its control.
class EditorControlsCleanup : public wxEvtHandler {
public:
    // The handler is bound with this object as its sink, so wxWidgets drops the binding by itself
    // when the cleanup is deleted before the grid.
    EditorControlsCleanup(IGridDataSource& source, wxGrid* grid) : source_(source), grid_(grid) {
        grid->Bind(wxEVT_DESTROY, &EditorControlsCleanup::onDestroy, this);
    }

private:
    void onDestroy(wxWindowDestroyEvent& event) {
        // Skipped first, so that other handlers of the destruction still run on each return path.
        event.Skip();
        if (event.GetEventObject() != grid_) return;  // a child's destruction passing by
        discardOpenCellEdit(*grid_);
        for (const auto& field : source_.columns) {
            // HasEditor is asked first because GetEditor would otherwise fall back to a default
            // editor that the field does not own.
            wxGridCellEditor* editor = field->getCellAttr()->HasEditor()
                                           ? field->getCellAttr()->GetEditor(grid_, 0, 0)
                                           : nullptr;
            if (!editor) continue;
            // The attribute belongs to the field, so its editor may hold a control made by another
            // grid; that one is left alone.
            if (editor->IsCreated() && grid_->IsDescendant(editor->GetControl())) editor->Destroy();
            // GetEditor handed out a counted reference, which is given back here whether or not
            // the control was destroyed.
            editor->DecRef();
        }
    }

    IGridDataSource& source_;
    wxGrid* grid_;
};

}  // namespace detail

IGridDataSource::IGridDataSource() = default;

IGridDataSource::~IGridDataSource() = default;

int IGridDataSource::GetNumberCols() {
    return static_cast<int>(columns.size());
}

bool IGridDataSource::isValidIndices(int row, int col) {
    return row >= 0 && row < GetNumberRows() && col >= 0 && col < GetNumberCols();
}

// The returned reference points into columns, so it is good only while the field stays in that
// vector.
IDataField& IGridDataSource::checkedField(int row, int col) {
    QZ_ASSERT(isValidIndices(row, col));
    return *columns[static_cast<std::size_t>(col)];
}

bool IGridDataSource::IsEmptyCell(int row, int col) {
    return !isValidIndices(row, col);
}

wxString IGridDataSource::GetValue(int row, int col) {
    IDataField& field = checkedField(row, col);
    return wxString(field.getAsString(getRow(row)));
}

void IGridDataSource::SetValue(int row, int col, const wxString& text) {
    IDataField& field = checkedField(row, col);
    field.setAsString(getRow(row), text.ToStdWstring());
}

wxString IGridDataSource::GetTypeName(int row, int col) {
    // Answers before any field is touched, unlike the value methods, which assert on bad indices
    // through checkedField.
    if (!isValidIndices(row, col)) return wxGRID_VALUE_FLOAT;
    return wxString(columns[static_cast<std::size_t>(col)]->getTypeName());
}

bool IGridDataSource::CanGetValueAs(int row, int col, const wxString& typeName) {
    return checkedField(row, col).canGetValueAs(typeName.ToStdWstring());
}

long IGridDataSource::GetValueAsLong(int row, int col) {
    IDataField& field = checkedField(row, col);
    return field.getValueAsLong(getRow(row));
}

void IGridDataSource::SetValueAsLong(int row, int col, long value) {
    IDataField& field = checkedField(row, col);
    field.setValueAsLong(getRow(row), value);
}

bool IGridDataSource::AppendRows(size_t) {
    return false;
}

bool IGridDataSource::DeleteRows(size_t, size_t) {
    return false;
}

wxString IGridDataSource::GetColLabelValue(int col) {
    if (col < 0 || col >= GetNumberCols()) return wxString();
    return wxString(columns[static_cast<std::size_t>(col)]->getName());
}

void IGridDataSource::SetRowLabelValue(int, const wxString&) {}

void IGridDataSource::SetColLabelValue(int, const wxString&) {}

bool IGridDataSource::CanHaveAttributes() {
    return true;
}

wxGridCellAttr* IGridDataSource::GetAttr(int, int col, wxGridCellAttr::wxAttrKind) {
    if (col < 0 || col >= GetNumberCols()) return nullptr;
    wxGridCellAttr* attr = columns[static_cast<std::size_t>(col)]->getCellAttr();
    // The grid calls DecRef on what it receives; without this extra reference the field's own
    // attribute would be freed while still in use.
    attr->IncRef();
    return attr;
}

void IGridDataSource::SetView(wxGrid* grid) {
    view_ = grid;
    wxGridTableBase::SetView(grid);
    // A null grid removes the cleanup; a new grid replaces the one bound to the previous grid.
    cleanup_.reset(grid ? new detail::EditorControlsCleanup(*this, grid) : nullptr);
}

wxGrid* IGridDataSource::GetView() const {
    return view_.get();
}

void IGridDataSource::refresh() {
    wxGrid* grid = GetView();
    if (!grid) return;
    // Done before the counts are compared, because storing the open value goes through the table
    // and needs the grid's old layout.
    closeCellEditor();
    // The grid keeps its own count, changed only by table messages, while GetNumberRows asks the
    // source for the current one.
    const int shown = grid->GetNumberRows();
    const int now = GetNumberRows();
    grid->BeginBatch();
    // Only the difference is reported, always at the tail: 10 shown and 7 now deletes 3 rows from
    // position 7. Which rows really went does not matter, since the repaint reads the cells again.
    if (now < shown) notifyRowsDeleted(static_cast<std::size_t>(now),
                                       static_cast<std::size_t>(shown - now));
    if (now > shown) notifyRowsAppended(static_cast<std::size_t>(now - shown));
    grid->EndBatch();
    grid->ForceRefresh();
}

void IGridDataSource::commitRow(int) {}

void IGridDataSource::notifyRowsAppended(std::size_t count) {
    wxGrid* grid = GetView();
    if (!grid || count == 0) return;
    // The grid adjusts its row count from this message, so the source must already have changed
    // its rows when it is sent.
    wxGridTableMessage message(this, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, static_cast<int>(count));
    grid->ProcessTableMessage(message);
}

void IGridDataSource::notifyRowsDeleted(std::size_t pos, std::size_t count) {
    wxGrid* grid = GetView();
    if (!grid || count == 0) return;
    wxGridTableMessage message(this, wxGRIDTABLE_NOTIFY_ROWS_DELETED, static_cast<int>(pos),
                               static_cast<int>(count));
    grid->ProcessTableMessage(message);
}

void IGridDataSource::closeCellEditor() {
    wxGrid* grid = GetView();
    // The check keeps the call from acting on a grid with no open editor; disabling the control
    // saves its value into the table.
    if (grid && grid->IsCellEditControlEnabled()) grid->DisableCellEditControl();
}

void IGridDataSource::moveCursorToRow(int row) {
    wxGrid* grid = GetView();
    // A source without columns has no cell 0 for the cursor to stand on.
    if (!grid || row < 0 || row >= GetNumberRows() || GetNumberCols() == 0) return;
    grid->SetGridCursor(row, 0);
    grid->MakeCellVisible(row, 0);
}

}  // namespace qz::dpm
