#pragma once
// A shown frame holding a plain wxGrid over a data source, for the tests of
// the sources and the value controls; destroyed with the fixture.
#include <wx/frame.h>
#include <wx/grid.h>

#include "dpm/grid_data_source.h"
#include "dpm/key_input.h"

namespace qz::dpm::testing {

class GridFrame {
public:
    explicit GridFrame(IGridDataSource& source, wxSize size = wxSize(640, 360))
        : frame(new wxFrame(nullptr, wxID_ANY, L"Таблица", wxDefaultPosition, size)),
          grid(new wxGrid(frame, wxID_ANY)) {
        grid->SetTable(&source, false, wxGrid::wxGridSelectCells);
        grid->AutoSizeColumns();
        frame->Show();
        wx::testing::yieldFor(50);
    }
    ~GridFrame() {
        frame->Destroy();
        wx::testing::yieldFor(20);
    }
    // Puts the cursor on the cell and the keyboard on the grid.
    void focusCell(int row, int col) {
        grid->SetGridCursor(row, col);
        focusForKeys(grid->GetGridWindow());
    }

    GridFrame(const GridFrame&) = delete;
    GridFrame& operator=(const GridFrame&) = delete;

    wxFrame* frame;
    wxGrid* grid;
};

}  // namespace qz::dpm::testing
