#pragma once
// The grid editor of an enumeration's cell: the toolkit's choice of the
// texts, over its own cell. The toolkit's editor takes the width of its
// longest text and, when that is wider than the cell, centres itself on the
// cell, so that it covers the cell on its left.
#include <wx/grid.h>

namespace qz::dpm {

class EnumCellEditor : public wxGridCellEnumEditor {
public:
    // choices: the texts separated by commas, as the toolkit's editor takes them.
    explicit EnumCellEditor(const wxString& choices);

    void SetSize(const wxRect& rect) override;
    wxGridCellEditor* Clone() const override;

private:
    wxString choices_;
};

// Where the editor goes: the cell's own columns, at the control's best
// height centred on the cell's row, as the toolkit places it in height.
wxRect enumEditorRect(const wxRect& cell, int bestHeight);

}  // namespace qz::dpm
