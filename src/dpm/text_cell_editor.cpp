#include "dpm/text_cell_editor.h"

#include <wx/textctrl.h>

#include "dpm/length_limited_text.h"

namespace qz::dpm {

void TextCellEditor::SetParameters(const wxString& params) {
    wxGridCellTextEditor::SetParameters(params);
    unsigned long length = 0;
    maxLength_ = params.ToULong(&length) ? length : 0;
}

void TextCellEditor::Create(wxWindow* parent, wxWindowID id, wxEvtHandler* evtHandler) {
    wxGridCellTextEditor::Create(parent, id, evtHandler);
    pasteWhatFits(Text(), maxLength_);
}

void TextCellEditor::BeginEdit(int row, int col, wxGrid* grid) {
    shown_ = cutToLength(grid->GetTable()->GetValue(row, col).ToStdWstring(), maxLength_);
    // The toolkit's own start keeps the whole text to compare with at the
    // end; the box refuses it whole when it is too long.
    wxGridCellTextEditor::BeginEdit(row, col, grid);
    if (Text()->GetValue() != shown_) {
        show(shown_);
        Text()->SelectAll();
    }
}

bool TextCellEditor::EndEdit(int row, int col, const wxGrid* grid, const wxString& oldval,
                             wxString* newval) {
    if (Text()->GetValue() == shown_) return false;
    return wxGridCellTextEditor::EndEdit(row, col, grid, oldval, newval);
}

void TextCellEditor::Reset() { show(shown_); }

void TextCellEditor::show(const wxString& text) {
    Text()->ChangeValue(text);
    Text()->SetInsertionPointEnd();
}

}  // namespace qz::dpm
