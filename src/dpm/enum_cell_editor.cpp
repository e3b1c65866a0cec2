/*
 * Keeps an enumeration cell's drop-down within its own column by recomputing the rectangle
 * whenever the grid sizes the editor.
 */
#include "dpm/enum_cell_editor.h"

namespace qz::dpm {

EnumCellEditor::EnumCellEditor(const wxString& choices) : wxGridCellEnumEditor(choices), choices_(choices) {}

wxRect enumEditorRect(const wxRect& cell, int bestHeight) {
    const int height = bestHeight > 0 ? bestHeight : cell.height;
    // A cell at y 100, 20 high, with best height 26 gives y 97.
    return wxRect(cell.x, cell.y + (cell.height - height) / 2, cell.width, height);
}

void EnumCellEditor::SetSize(const wxRect& rect) {
    wxWindow* control = GetWindow();
    if (!control) return;
    control->SetSize(enumEditorRect(rect, control->GetBestSize().y));
}

wxGridCellEditor* EnumCellEditor::Clone() const { return new EnumCellEditor(choices_); }

}  // namespace qz::dpm
