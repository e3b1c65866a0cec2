#include "dpm/lookup_cell.h"

#include <wx/dc.h>
#include <wx/stattext.h>

#include <memory>

#include "dpm/data_field_types.h"
#include "dpm/grid_data_source.h"
#include "tools/errors.h"

namespace qz::dpm {

namespace {

// Lets the user choose the value of the lookup cell (row, col) if its editor
// is still open there, then closes the editor and moves to the next cell.
void chooseInCell(wxGrid& grid, int row, int col) {
    if (!grid.IsCellEditControlEnabled() || grid.GetGridCursorRow() != row ||
        grid.GetGridCursorCol() != col)
        return;  // the editor was closed before the chooser's turn came
    auto* source = dynamic_cast<IGridDataSource*>(grid.GetTable());
    QZ_ASSERT(source != nullptr);
    auto field =
        std::dynamic_pointer_cast<ILookupDataField>(source->columns[static_cast<std::size_t>(col)]);
    QZ_ASSERT(field != nullptr && field->getEditor() != nullptr);

    try {
        void* object = source->getRow(row);
        LookupValue value = field->getLookupValue(object);
        if (field->getEditor()->chooseValue(value)) field->setLookupValue(object, value);
    } catch (...) {
        grid.DisableCellEditControl();  // never leave the editor open behind an error
        throw;
    }
    grid.DisableCellEditControl();
    grid.AutoSizeColumns(true);
    grid.ForceRefresh();
    // Accepted or cancelled, the user goes on to the next cell.
    if (col < grid.GetNumberCols() - 1)
        grid.MoveCursorRight(false);
    else if (row < grid.GetNumberRows() - 1)
        grid.GoToCell(row + 1, 0);
}

}  // namespace

LookupMark lookupMark(const wxRect& cell) {
    const int h = cell.height;
    const int left = cell.x + cell.width - h - 1;
    const int cx = (2 * left + h - 1) / 2;
    const int cy = (2 * cell.y + h - 1) / 2;
    return {wxRect(left, cell.y, h, h),
            {wxPoint(cx - 1, cy - 1), wxPoint(cx - h / 2 + 3, cy - 1),
             wxPoint(cx + h / 2 - 5, cy - 1)}};
}

void LookupFieldEditor::Create(wxWindow* parent, wxWindowID id, wxEvtHandler* evtHandler) {
    SetWindow(new wxStaticText(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                               "message"));
    wxGridCellEditor::Create(parent, id, evtHandler);
}

void LookupFieldEditor::SetSize(const wxRect& rect) {
    GetWindow()->SetSize(rect.x + 1, rect.y + 1, rect.width, rect.height - 1);
}

void LookupFieldEditor::PaintBackground(wxDC&, const wxRect&, const wxGridCellAttr&) {}

void LookupFieldEditor::BeginEdit(int row, int col, wxGrid* grid) {
    value_ = grid->GetTable()->GetValue(row, col);
    static_cast<wxStaticText*>(GetWindow())->SetLabel(value_);
    // The chooser is modal: it must not run inside the event that opened the
    // editor. The call is dropped if the grid goes first; its errors (a
    // failed database read of the panel) reach the application's guarded
    // dispatch of deferred calls.
    grid->CallAfter([grid, row, col] { chooseInCell(*grid, row, col); });
}

bool LookupFieldEditor::EndEdit(int row, int col, const wxGrid* grid, const wxString&,
                                wxString* newval) {
    // The chooser has already stored its choice; report it as a change.
    if (newval) *newval = grid->GetTable()->GetValue(row, col);
    return true;
}

void LookupFieldEditor::ApplyEdit(int, int, wxGrid*) {}

void LookupFieldEditor::Reset() {}

bool LookupFieldEditor::IsAcceptedKey(wxKeyEvent&) { return false; }

void LookupFieldEditor::StartingKey(wxKeyEvent& event) { event.Skip(); }

void LookupFieldEditor::HandleReturn(wxKeyEvent& event) { event.Skip(); }

wxGridCellEditor* LookupFieldEditor::Clone() const { return new LookupFieldEditor; }

wxString LookupFieldEditor::GetValue() const { return value_; }

void LookupFieldRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect,
                               int row, int col, bool isSelected) {
    wxGridCellStringRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    if (isSelected || attr.IsReadOnly()) return;
    const LookupMark mark = lookupMark(rect);
    const wxColour background = attr.GetBackgroundColour();
    dc.SetPen(wxPen(background));
    dc.SetBrush(wxBrush(background));
    dc.DrawRectangle(mark.square);
    const wxColour text = attr.GetTextColour();
    dc.SetPen(wxPen(text, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(text, wxBRUSHSTYLE_SOLID));
    for (const wxPoint& dot : mark.dots) dc.DrawRectangle(dot.x, dot.y, 2, 2);
}

wxSize LookupFieldRenderer::GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row,
                                        int col) {
    wxSize size = wxGridCellStringRenderer::GetBestSize(grid, attr, dc, row, col);
    if (!attr.IsReadOnly()) size.x += 16;  // room for the button mark
    return size;
}

wxGridCellRenderer* LookupFieldRenderer::Clone() const { return new LookupFieldRenderer; }

}  // namespace qz::dpm
