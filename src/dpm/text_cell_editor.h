#pragma once
// The editor of the grid's "string:N" cells: the toolkit's text editor
// limited to N characters, which shows a longer stored text cut to N
// instead of an empty box, and pastes the start of the clipboard text's
// first line that fits. Leaving it with the cut text unchanged keeps the
// stored text: walking through a row changes nothing in it.
#include <wx/grid.h>

#include <cstddef>

namespace qz::dpm {

class TextCellEditor : public wxGridCellTextEditor {
public:
    TextCellEditor() = default;
    TextCellEditor(const TextCellEditor& other) = default;

    void SetParameters(const wxString& params) override;  // "N", the maximum length
    void Create(wxWindow* parent, wxWindowID id, wxEvtHandler* evtHandler) override;
    void BeginEdit(int row, int col, wxGrid* grid) override;
    bool EndEdit(int row, int col, const wxGrid* grid, const wxString& oldval,
                 wxString* newval) override;
    void Reset() override;
    wxGridCellEditor* Clone() const override { return new TextCellEditor(*this); }

private:
    void show(const wxString& text);

    std::size_t maxLength_ = 0;  // none
    wxString shown_;             // what the editor showed when it opened
};

}  // namespace qz::dpm
