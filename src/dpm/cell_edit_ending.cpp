#include "dpm/cell_edit_ending.h"

#include <wx/grid.h>

namespace qz::dpm {
namespace {

// The toolkit closes an editor without storing it only on Escape, through
// the editor's Reset, which some of its editors cannot do once their value
// was stored (the enumeration's choice goes back to the text it opened
// with, and closing would store that). Hiding the editor and clearing the
// grid's flag stores nothing; the flag is reached through a derived class,
// as the toolkit's own derived grids reach it.
class EditorFlag : public wxGrid {
public:
    static bool wxGrid::*member() { return &EditorFlag::m_cellEditCtrlEnabled; }
};

}  // namespace

void storeOpenCellEdit(wxGrid& grid) {
    if (grid.IsCellEditControlEnabled()) grid.DisableCellEditControl();
}

void discardOpenCellEdit(wxGrid& grid) {
    if (!grid.IsCellEditControlEnabled()) return;
    grid.HideCellEditControl();
    grid.*EditorFlag::member() = false;
}

}  // namespace qz::dpm
