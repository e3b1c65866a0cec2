#pragma once
// The grid cell type "lookup": the cell shows the looked-up record's text
// with a three-dot button mark, and its editor opens the field's chooser
// instead of editing in place.
#include <wx/grid.h>

#include <array>

namespace qz::dpm {

inline const char* const lookupTypeName = "lookup";

// Where the button mark of a lookup cell goes: a square of the cell's height
// at its right end, with three dots of 2 × 2 pixels across its middle.
struct LookupMark {
    wxRect square;
    std::array<wxPoint, 3> dots;  // top-left corners
};
LookupMark lookupMark(const wxRect& cell);

// Opens the chooser of the cell's lookup field. The chooser is modal, so it
// opens after the event that started the editor (double-click or Enter);
// accepted or cancelled, the cursor then moves to the next cell.
class LookupFieldEditor : public wxGridCellEditor {
public:
    void Create(wxWindow* parent, wxWindowID id, wxEvtHandler* evtHandler) override;
    void SetSize(const wxRect& rect) override;
    void PaintBackground(wxDC& dc, const wxRect& rectCell, const wxGridCellAttr& attr) override;
    void BeginEdit(int row, int col, wxGrid* grid) override;
    bool EndEdit(int row, int col, const wxGrid* grid, const wxString& oldval,
                 wxString* newval) override;
    void ApplyEdit(int row, int col, wxGrid* grid) override;
    void Reset() override;
    bool IsAcceptedKey(wxKeyEvent& event) override;  // false: typing never opens it
    void StartingKey(wxKeyEvent& event) override;
    void HandleReturn(wxKeyEvent& event) override;
    wxGridCellEditor* Clone() const override;
    wxString GetValue() const override;

private:
    wxString value_;
};

// Draws the text like a string cell and, unless the cell is selected or
// read-only, the button mark.
class LookupFieldRenderer : public wxGridCellStringRenderer {
public:
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;
    wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override;
    wxGridCellRenderer* Clone() const override;
};

}  // namespace qz::dpm
