/*
 * Exercises a grid data source bound to a vector of Board records, first by calling the table
 * interface directly and then through a real wxGrid. A value passes from the cell to the source,
 * on to the field that stands for the column, and through that field's setter into the record;
 * reading goes back the same way. Test and source share one vector, so a test can inspect rows
 * after an edit, or change rows itself and call refresh() to bring the grid into line. Fixture
 * tests have to call show() before they use grid().
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <wx/ctrlsub.h>
#include <wx/textctrl.h>

#include "domains/integer_domain.h"
#include "dpm/grid_test_frame.h"
#include "dpm/property_data_fields.h"
#include "dpm/test_records.h"
#include "dpm/vector_data_source.h"
#include "tools/errors.h"

namespace qz::dpm {
namespace {

using testing::Board;
using testing::Grain;
using wx::testing::yieldFor;

// Columns: name, count, length in millimetres, grain, edged.
void addBoardColumns(IGridDataSource& source) {
    // The position in this list is the grid column number, so the order of these calls has to
    // match the Column enumeration below.
    source.columns.push_back(std::make_shared<StringPropertyDataField<Board>>(
        L"Наименование", domains::StringDomain{0, 127}, &Board::getName, &Board::setName));
    source.columns.push_back(std::make_shared<IntPropertyDataField<Board>>(
        L"Кол-во", domains::IntegerDomain(L"", 0, 1000), &Board::getCount, &Board::setCount));
    // The cell text is in millimetres while the record keeps metres: "720.5" is stored as 0.7205.
    source.columns.push_back(std::make_shared<DoublePropertyDataField<Board>>(
        L"Длина", testing::millimetres(), &Board::getLength, &Board::setLength));
    // An entry's place in the comma-separated list is its numeric value, so index 2, "поперёк",
    // pairs with Grain::across. Reordering the list would change what stored values mean.
    source.columns.push_back(std::make_shared<EnumPropertyDataField<Board, Grain>>(
        L"Текстура", L"нет,вдоль,поперёк", &Board::getGrain, &Board::setGrain));
    source.columns.push_back(std::make_shared<BoolPropertyDataField<Board>>(
        L"Кромка", &Board::getEdged, &Board::setEdged));
}

// The text box of the cell's open editor.
wxTextCtrl* editorText(wxGrid& grid, int row, int col) {
    // wxGrid hands out the editor with a reference added for the caller, hence the DecRef() after
    // the control is taken. The cast gives null when the editor has no text box, so callers check
    // the result.
    wxGridCellEditor* editor = grid.GetCellEditor(row, col);
    auto* text = dynamic_cast<wxTextCtrl*>(editor->GetControl());
    editor->DecRef();
    return text;
}

enum Column { nameCol, countCol, lengthCol, grainCol, edgedCol };

// The default count is 1, while a default-made Board has 0. That difference lets tests tell their
// own records from those the source creates.
Board board(const wchar_t* name, std::int32_t count = 1) {
    Board b;
    b.name = name;
    b.count = count;
    return b;
}

// ---- the table interface, without a grid

TEST(GridDataSource, WithoutColumnsEveryCellIsInvalid) {
    // The source works on this very vector and keeps no copy, so the vector is declared first and
    // outlives it.
    std::vector<Board> rows{board(L"Дуб")};
    VectorDataSource<Board> source(rows);
    EXPECT_EQ(source.GetNumberCols(), 0);
    EXPECT_EQ(source.GetNumberRows(), 1);
    // Row 0 exists here, but without columns no column index is in range. The type query then
    // falls back to "double", whereas reading the value asserts.
    EXPECT_FALSE(source.isValidIndices(0, 0));
    EXPECT_TRUE(source.IsEmptyCell(0, 0));
    EXPECT_EQ(source.GetTypeName(0, 0), L"double");
    EXPECT_THROW(source.GetValue(0, 0), tools::assertion_failed);
}

TEST(GridDataSource, CellsGoThroughTheColumnFields) {
    std::vector<Board> rows{board(L"Дуб", 3)};
    VectorDataSource<Board> source(rows);
    addBoardColumns(source);
    EXPECT_FALSE(source.IsEmptyCell(0, nameCol));
    EXPECT_EQ(source.GetValue(0, nameCol), L"Дуб");
    EXPECT_EQ(source.GetValue(0, countCol), L"3");
    source.SetValue(0, lengthCol, L"720.5");
    EXPECT_DOUBLE_EQ(rows[0].length, 0.7205);
    source.SetValueAsLong(0, grainCol, 2);
    EXPECT_EQ(rows[0].grain, Grain::across);
    EXPECT_EQ(source.GetValueAsLong(0, grainCol), 2);
    // The enumeration offers its index as a long. The count column does not, although it holds an
    // integer, so its values travel as text.
    EXPECT_TRUE(source.CanGetValueAs(0, grainCol, L"long"));
    EXPECT_FALSE(source.CanGetValueAs(0, countCol, L"long"));
    EXPECT_EQ(source.GetTypeName(0, edgedCol), L"bool");
    EXPECT_EQ(source.GetTypeName(0, lengthCol), L"double:1,1");
    EXPECT_EQ(source.GetColLabelValue(grainCol), L"Текстура");
    // Headings come from the field, so a label set through the table interface is ignored.
    source.SetColLabelValue(grainCol, L"другое");
    EXPECT_EQ(source.GetColLabelValue(grainCol), L"Текстура");
}

TEST(GridDataSource, InvalidIndicesAreAssertions) {
    std::vector<Board> rows{board(L"Дуб")};
    VectorDataSource<Board> source(rows);
    addBoardColumns(source);
    // With one row and five columns the valid indices are row 0 and columns 0 to 4. Each pair
    // steps just outside one of these four limits.
    const std::pair<int, int> cells[] = {{1, 0}, {-1, 0}, {0, 5}, {0, -1}};
    for (auto [row, col] : cells) {
        // Asking whether a cell is empty is the tolerant query: it answers true outside the table,
        // where the calls below assert.
        EXPECT_TRUE(source.IsEmptyCell(row, col));
        EXPECT_THROW(source.GetValue(row, col), tools::assertion_failed);
        EXPECT_THROW(source.SetValue(row, col, L"1"), tools::assertion_failed);
        EXPECT_THROW(source.GetValueAsLong(row, col), tools::assertion_failed);
        EXPECT_THROW(source.SetValueAsLong(row, col, 1), tools::assertion_failed);
        EXPECT_THROW(source.CanGetValueAs(row, col, L"long"), tools::assertion_failed);
    }
    EXPECT_THROW(source.getRow(1), tools::assertion_failed);
    EXPECT_THROW(source.getRow(-1), tools::assertion_failed);
    // A start row past the end is refused with false instead of an assertion, and the vector stays
    // as it was.
    EXPECT_FALSE(source.DeleteRows(1, 1));
    EXPECT_EQ(rows.size(), 1u);
}

TEST(GridDataSource, EveryCellOfAColumnSharesTheFieldAttribute) {
    std::vector<Board> rows{board(L"a"), board(L"b")};
    VectorDataSource<Board> source(rows);
    addBoardColumns(source);
    wxGridCellAttr* attr = source.columns[grainCol]->getCellAttr();
    // GetAttr() returns a counted reference that the caller releases, which is what the two
    // DecRef() calls do. Both requested kinds, Any and Cell, give the same object.
    wxGridCellAttr* first = source.GetAttr(0, grainCol, wxGridCellAttr::Any);
    wxGridCellAttr* second = source.GetAttr(1, grainCol, wxGridCellAttr::Cell);
    EXPECT_EQ(first, attr);
    EXPECT_EQ(second, attr);
    first->DecRef();
    second->DecRef();
    EXPECT_TRUE(source.CanHaveAttributes());
}

TEST(VectorDataSource, RowsChangeWithoutAGrid) {
    std::vector<Board> rows;
    VectorDataSource<Board> source(rows);
    EXPECT_TRUE(source.AppendRows(2));
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].name, L"");
    source.refresh();  // nothing to tell
    // A count that is too large is cut down, here from 5 to 2, whereas a start row past the end
    // makes the call fail.
    EXPECT_TRUE(source.DeleteRows(0, 5));  // as many as there are
    EXPECT_TRUE(rows.empty());
}

// ---- on a real grid

class VectorSourceOnGrid : public ::testing::Test {
protected:
    VectorSourceOnGrid() : source(rows) { addBoardColumns(source); }

    // The grid takes its row count from the vector at this moment. Records added to rows directly
    // after this need refresh() before the grid shows them.
    void show() { shown = std::make_unique<testing::GridFrame>(source); }
    wxGrid& grid() { return *shown->grid; }

    // Declaration order matters: rows is built before the source that refers to it, and shown is
    // destroyed first, while the source its grid uses still exists.
    std::vector<Board> rows;
    VectorDataSource<Board> source;
    std::unique_ptr<testing::GridFrame> shown;
};

TEST_F(VectorSourceOnGrid, AppendingToAnEmptySourceMakesDefaultRecords) {
    show();
    ASSERT_EQ(grid().GetNumberRows(), 0);
    ASSERT_TRUE(grid().AppendRows(2));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, L"");
    // The count of 0 shows a default-made record, since board() would have given 1.
    EXPECT_EQ(rows[1].count, 0);
    EXPECT_EQ(grid().GetNumberRows(), 2);
    EXPECT_EQ(grid().GetGridCursorRow(), 1);
    EXPECT_EQ(grid().GetGridCursorCol(), 0);
}

TEST_F(VectorSourceOnGrid, AppendingCopiesTheLastRecord) {
    rows = {board(L"Дуб", 2), board(L"Бук", 5)};
    // A grain other than the default proves that the whole record is copied, not just its name and
    // count.
    rows[1].grain = Grain::across;
    show();
    // Starting away from column 0 makes the jump to the first cell of the new row visible.
    grid().SetGridCursor(0, 2);
    ASSERT_TRUE(grid().AppendRows(1));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].name, L"Бук");
    EXPECT_EQ(rows[2].count, 5);
    EXPECT_EQ(rows[2].grain, Grain::across);
    EXPECT_EQ(grid().GetCellValue(2, nameCol), L"Бук");
    EXPECT_EQ(grid().GetGridCursorRow(), 2);
    EXPECT_EQ(grid().GetGridCursorCol(), 0);
}

TEST_F(VectorSourceOnGrid, DeletingTheLastRowMovesTheCursorUp) {
    rows = {board(L"a"), board(L"b"), board(L"c"), board(L"d")};
    show();
    // The cursor stands on the row about to vanish. With rows 0 to 2 left it has to land on row 2,
    // and it goes back to column 0.
    grid().SetGridCursor(3, 2);
    ASSERT_TRUE(grid().DeleteRows(3, 1));
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_EQ(grid().GetNumberRows(), 3);
    EXPECT_EQ(grid().GetGridCursorRow(), 2);
    EXPECT_EQ(grid().GetGridCursorCol(), 0);

    // A middle row: the records after it move up, the cursor stays.
    grid().SetGridCursor(1, 2);
    // Row 1 still exists after this deletion, so the cursor keeps its column too, unlike in the
    // case above.
    ASSERT_TRUE(grid().DeleteRows(1, 1));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, L"a");
    EXPECT_EQ(rows[1].name, L"c");
    EXPECT_EQ(grid().GetCellValue(1, nameCol), L"c");
    EXPECT_EQ(grid().GetGridCursorRow(), 1);
    EXPECT_EQ(grid().GetGridCursorCol(), 2);
}

TEST_F(VectorSourceOnGrid, DeletingSeveralRowsRemovesExactlyThose) {
    rows = {board(L"a"), board(L"b"), board(L"c"), board(L"d"), board(L"e")};
    show();
    // Start 1 and count 3 take out indices 1 to 3, that is b, c and d.
    ASSERT_TRUE(grid().DeleteRows(1, 3));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, L"a");
    EXPECT_EQ(rows[1].name, L"e");
    EXPECT_EQ(grid().GetNumberRows(), 2);
}

TEST_F(VectorSourceOnGrid, RefreshFollowsTheVector) {
    rows = {board(L"a"), board(L"b")};
    show();
    // Changing the vector directly sends the grid no message, so it still counts two rows until
    // refresh() compares the sizes.
    rows.push_back(board(L"c", 3));
    rows.push_back(board(L"d", 4));
    rows.push_back(board(L"e", 5));
    rows[0].name = L"A";
    source.refresh();
    ASSERT_EQ(grid().GetNumberRows(), 5);
    EXPECT_EQ(grid().GetCellValue(0, nameCol), L"A");
    EXPECT_EQ(grid().GetCellValue(4, nameCol), L"e");
    EXPECT_EQ(grid().GetCellValue(4, countCol), L"5");

    // Puts the cursor on a row that the next refresh removes; afterwards it only has to lie inside
    // the three remaining rows.
    grid().SetGridCursor(4, 1);
    rows.erase(rows.begin() + 1, rows.begin() + 3);  // b and c
    source.refresh();
    ASSERT_EQ(grid().GetNumberRows(), 3);
    EXPECT_EQ(grid().GetCellValue(1, nameCol), L"d");
    EXPECT_EQ(grid().GetCellValue(2, nameCol), L"e");
    EXPECT_LT(grid().GetGridCursorRow(), 3);

    source.refresh();  // nothing changed
    EXPECT_EQ(grid().GetNumberRows(), 3);
}

TEST_F(VectorSourceOnGrid, RefreshStoresAnOpenEditorFirst) {
    rows = {board(L"a")};
    show();
    grid().SetGridCursor(0, nameCol);
    grid().EnableCellEditControl();
    ASSERT_TRUE(grid().IsCellEditControlShown());
    wxTextCtrl* text = editorText(grid(), 0, nameCol);
    ASSERT_NE(text, nullptr);
    // The new text exists only in the edit control at this point; the record still holds "a".
    text->SetValue(L"Ясень");
    source.refresh();
    EXPECT_FALSE(grid().IsCellEditControlEnabled());
    EXPECT_EQ(rows[0].name, L"Ясень");
}

TEST_F(VectorSourceOnGrid, SourceOutlivingItsGridForgetsIt) {
    rows = {board(L"a")};
    show();
    EXPECT_EQ(source.GetView(), &grid());
    // Destroying the frame destroys the grid but not the source, which the fixture owns. The view
    // has to become null, or the later calls would send messages to a dead grid.
    shown.reset();
    EXPECT_EQ(source.GetView(), nullptr);
    rows.push_back(board(L"b"));
    source.refresh();
    EXPECT_TRUE(source.AppendRows(1));
    EXPECT_TRUE(source.DeleteRows(0, 1));
    // One record at the start, one pushed, one appended and one deleted leave two.
    EXPECT_EQ(rows.size(), 2u);
}

TEST_F(VectorSourceOnGrid, TypedKeysReachTheRecord) {
    rows = {board(L"a", 1), board(L"b", 2)};
    show();
    // Simulated keys go to the focused window, so the cell is focused before typing, and Return
    // commits the edit.
    shown->focusCell(1, countCol);
    testing::type("250");
    testing::press(WXK_RETURN);
    EXPECT_EQ(rows[1].count, 250);

    shown->focusCell(0, nameCol);
    testing::type("Oak 16");
    testing::press(WXK_RETURN);
    EXPECT_EQ(rows[0].name, L"Oak 16");

    // A number above the field's bound is kept as the bound and shown so.
    shown->focusCell(1, countCol);
    testing::type("5000");
    testing::press(WXK_RETURN);
    EXPECT_EQ(rows[1].count, 1000);
    EXPECT_EQ(grid().GetCellValue(1, countCol), L"1000");
}

TEST_F(VectorSourceOnGrid, ToolkitEditorsWriteThroughTheFields) {
    rows = {board(L"a")};
    show();
    shown->focusCell(0, lengthCol);
    testing::type("720.5");
    testing::press(WXK_RETURN);
    EXPECT_DOUBLE_EQ(rows[0].length, 0.7205);
    EXPECT_EQ(grid().GetCellValue(0, lengthCol), L"720.5");

    // The enumeration editor reads and writes the index.
    grid().SetGridCursor(0, grainCol);
    grid().EnableCellEditControl();
    wxGridCellEditor* editor = grid().GetCellEditor(0, grainCol);
    // wxItemContainer is the list interface shared by wxChoice and wxComboBox, so the test does
    // not depend on which control the editor creates.
    auto* list = dynamic_cast<wxItemContainer*>(editor->GetControl());
    editor->DecRef();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetString(2), L"поперёк");
    list->SetSelection(2);
    // Selecting an entry from code changes just the control; closing the editor is what writes the
    // index to the record.
    grid().DisableCellEditControl();
    EXPECT_EQ(rows[0].grain, Grain::across);

    // The field's editor serves a new grid after the first one is gone.
    shown.reset();
    show();
    grid().SetGridCursor(0, grainCol);
    grid().EnableCellEditControl();
    editor = grid().GetCellEditor(0, grainCol);
    // The earlier list pointer died with the first grid, so the control has to be fetched again
    // from the editor.
    list = dynamic_cast<wxItemContainer*>(editor->GetControl());
    editor->DecRef();
    ASSERT_NE(list, nullptr);
    list->SetSelection(0);
    grid().DisableCellEditControl();
    EXPECT_EQ(rows[0].grain, Grain::none);

    // The check-box editor writes "1" or the empty text.
    grid().SetCellValue(0, edgedCol, L"1");
    EXPECT_TRUE(rows[0].edged);
    grid().SetCellValue(0, edgedCol, L"");
    EXPECT_FALSE(rows[0].edged);
}

TEST_F(VectorSourceOnGrid, LongCyrillicNameIsShownAndEditedWhole) {
    // 127 is the upper limit given to the name field. In UTF-8 this text takes 254 bytes, so a
    // limit counted in bytes would cut it in half.
    const std::wstring name(127, L'Щ');
    rows = {board(name.c_str())};
    show();
    EXPECT_EQ(grid().GetCellValue(0, nameCol), name);

    shown->focusCell(0, nameCol);
    grid().EnableCellEditControl();
    yieldFor(50);
    wxTextCtrl* text = editorText(grid(), 0, nameCol);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetValue(), name);  // the editor's limit counts characters
    text->SetInsertionPointEnd();
    // Removing one character leaves 126, "z" fills the last place, and "y" would be the 128th.
    testing::press(WXK_BACK);
    testing::type("z");
    testing::type("y");  // one too many: the editor refuses it
    testing::press(WXK_RETURN);
    EXPECT_EQ(rows[0].name, std::wstring(126, L'Щ') + L"z");
}

TEST_F(VectorSourceOnGrid, ScreenshotGridWithTypedColumns) {
    if (!wx::testing::screenshotsRequested()) GTEST_SKIP() << "QZ_SCREENSHOT_DIR is not set";
    // Lengths are in metres as in the record, so 0.764 stands for 764 mm. The test makes no
    // assertion of its own; its result is the saved picture.
    struct Line {
        const wchar_t* name;
        std::int32_t count;
        double length;
        Grain grain;
        bool edged;
    };
    const Line lines[] = {
        {L"Боковина левая шкафа-купе", 2, 2.3, Grain::along, true},
        {L"Полка съёмная", 6, 0.764, Grain::across, false},
        {L"Крышка столешницы «Дуб сонома»", 1, 1.2005, Grain::along, true},
        {L"Задняя стенка (ДВП)", 1, 2.296, Grain::none, false},
    };
    for (const Line& line : lines) {
        Board b = board(line.name, line.count);
        b.length = line.length;
        b.grain = line.grain;
        b.edged = line.edged;
        rows.push_back(b);
    }
    show();
    grid().AutoSizeColumns();
    grid().SetGridCursor(1, grainCol);
    shown->frame->SetClientSize(720, 150);
    wx::testing::saveScreenshot(shown->frame, "grid_typed_columns");
}

}  // namespace
}  // namespace qz::dpm
