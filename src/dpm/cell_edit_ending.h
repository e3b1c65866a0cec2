#pragma once
// Ending a grid's open cell editor from outside the editor: storing its
// value as leaving the cell would, or dropping it as Escape in the editor
// would. The toolkit's own destructor hides an editor still open through
// the grid's table and the editor's control, so a grid whose window goes
// away drops its editor first, while both are whole.
class wxGrid;

namespace qz::dpm {

// Stores the open editor's value into the cell and closes the editor.
void storeOpenCellEdit(wxGrid& grid);
// Closes the open editor, leaving the cell as it was.
void discardOpenCellEdit(wxGrid& grid);

}  // namespace qz::dpm
