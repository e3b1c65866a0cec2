// The editor of an enumeration's cell opens over its own cell, however much
// wider its longest text is than the column: it never covers the cell on its
// left, as the toolkit's centred editor did.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include "dpm/data_grid.h"
#include "dpm/enum_cell_editor.h"
#include "dpm/property_data_fields.h"
#include "dpm/test_records.h"
#include "dpm/vector_data_source.h"
#include "support/wx_test.h"

namespace qz::dpm::testing {
namespace {

TEST(EnumCellEditorPlacement, TheEditorLiesOnItsCellsColumns) {
    struct Case {
        const char* name;
        wxRect cell;
        int bestHeight;
        wxRect expected;
    };
    const Case cases[] = {
        {"a taller control, centred on the row", {120, 40, 90, 20}, 34, {120, 33, 90, 34}},
        {"a lower control", {10, 0, 200, 30}, 24, {10, 3, 200, 24}},
        {"no best height: the cell's", {5, 5, 50, 20}, 0, {5, 5, 50, 20}},
    };
    for (const auto& c : cases) EXPECT_EQ(enumEditorRect(c.cell, c.bestHeight), c.expected) << c.name;
}

// A grid of the substitutions catalogue's shape: a name, then the material
// type, whose longest text is far wider than its title.
TEST(EnumCellEditor, ADoubleClickOpensTheChoiceOverItsOwnCell) {
    std::vector<Board> rows(2);
    rows[0].name = L"Корпус";
    rows[1].name = L"Фасад";
    rows[1].grain = Grain::across;
    VectorDataSource<Board> source(rows);
    source.columns.push_back(std::make_shared<StringPropertyDataField<Board>>(
        L"Наименование", domains::StringDomain{0, 63}, &Board::getName, &Board::setName));
    source.columns.push_back(std::make_shared<EnumPropertyDataField<Board, Grain>>(
        L"Тип материала", L"Листовой,Кромочный,Фурнитура или полуфабрикат", &Board::getGrain,
        &Board::setGrain));
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"Подстановки", wxPoint(0, 0), wxSize(640, 360));
    auto* grid = new DataGrid(frame, source);
    frame->Show();
    wx::testing::yieldFor(50);
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        const wxRect cell = grid->CellToRect(row, 1);
        ASSERT_TRUE(wx::testing::openCellEditorWithDoubleClick(*grid, row, 1));
        const wxGridCellEditorPtr editor(grid->GetCellEditor(row, 1));
        wxWindow* control = editor->GetWindow();
        ASSERT_NE(control, nullptr);
        const wxRect shown(grid->GetGridWindow()->ScreenToClient(control->GetScreenPosition()),
                           control->GetSize());
        const wxPoint placed = grid->CalcScrolledPosition(cell.GetPosition());
        EXPECT_EQ(shown.x, placed.x);
        EXPECT_LE(shown.GetRight(), placed.x + cell.width);
        EXPECT_GE(shown.width, cell.width - 2);
        // The name cell on its left stays uncovered.
        EXPECT_GE(shown.x, grid->CalcScrolledPosition(grid->CellToRect(row, 0).GetTopRight()).x);
        grid->DisableCellEditControl();
        wx::testing::yieldFor(50);
    }
    frame->Destroy();
    wx::testing::yieldFor(20);
}

}  // namespace
}  // namespace qz::dpm::testing
