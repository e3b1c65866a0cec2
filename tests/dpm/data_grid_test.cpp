#include "dpm/data_grid.h"

#include <gtest/gtest.h>

#include <wx/textctrl.h>
#include <wx/tipwin.h>

#include "dpm/data_grid_fixture.h"
#include "support/recording_message_sink.h"

namespace qz::dpm {
namespace {

using testing::Board;
using testing::Material;
using testing::GridFixture;
using testing::Layout;
using testing::namedBoard;
using Cell = std::pair<int, int>;
using testing::countCol;
using testing::materialCol;
using testing::nameCol;

std::vector<Board> twoBoards() { return {namedBoard(L"Дуб", 1), namedBoard(L"Ясень", 2)}; }

// Enter over a read-only cell, an editable cell, an open editor, the last
// column and the last row, with keys through the toolkit.
TEST(DataGridWindow, EnterWalksRightThenDownThenAppends) {
    GridFixture f(twoBoards(), Layout::plain);
    f.grid->GoToCell(0, nameCol);
    f.press(WXK_RETURN);  // read-only: right
    EXPECT_EQ(f.cursor(), Cell(0, countCol));
    EXPECT_FALSE(f.grid->IsCellEditControlEnabled());

    f.press(WXK_RETURN);  // editable: the editor opens
    EXPECT_TRUE(f.grid->IsCellEditControlEnabled());
    f.press(WXK_BACK);
    f.type("7");
    f.press(WXK_RETURN);  // stored; the last column, so the next row
    EXPECT_EQ(f.rows[0].count, 7);
    EXPECT_FALSE(f.grid->IsCellEditControlEnabled());
    EXPECT_EQ(f.cursor(), Cell(1, nameCol));
    // Leaving row 0 committed it, with the stored value.
    ASSERT_EQ(f.source.commits.size(), 1u);
    EXPECT_EQ(f.source.commits[0].row, 0);
    EXPECT_EQ(f.source.commits[0].count, 7);

    f.press(WXK_RETURN);
    EXPECT_EQ(f.cursor(), Cell(1, countCol));
    f.grid->allowRowChanges = false;
    f.press(WXK_RETURN);
    f.press(WXK_RETURN);  // the last cell, row changes refused: nothing more
    EXPECT_EQ(f.rows.size(), 2u);
    EXPECT_EQ(f.cursor(), Cell(1, countCol));
    EXPECT_FALSE(f.grid->IsCellEditControlEnabled());

    f.grid->allowRowChanges = true;
    f.press(WXK_RETURN);
    f.press(WXK_NUMPAD_ENTER);  // the last cell: a copy of the last row is appended
    ASSERT_EQ(f.rows.size(), 3u);
    EXPECT_EQ(f.rows[2].name, L"Ясень");
    EXPECT_EQ(f.cursor(), Cell(2, nameCol));
}

TEST(DataGridWindow, EnterOnAReadOnlyLastColumnGoesDown) {
    GridFixture f(twoBoards(), Layout::plain);
    f.grid->SetReadOnly(0, countCol);
    f.grid->GoToCell(0, countCol);
    f.press(WXK_RETURN);
    EXPECT_EQ(f.cursor(), Cell(1, nameCol));
    EXPECT_FALSE(f.grid->IsCellEditControlEnabled());
}

TEST(DataGridWindow, EnterOnANotEditableGridDoesNothing) {
    GridFixture f(twoBoards());
    f.grid->EnableEditing(false);
    f.grid->GoToCell(0, countCol);
    f.press(WXK_RETURN);
    EXPECT_EQ(f.cursor(), Cell(0, countCol));
    EXPECT_FALSE(f.grid->IsCellEditControlEnabled());
}

TEST(DataGridWindow, InsertAndDeleteAllowedOrRefused) {
    struct Case {
        const char* name;
        bool editable;
        bool allowRowChanges;
        size_t rowsAfterInsert;
        size_t rowsAfterDelete;
    };
    const Case cases[] = {
        {"allowed", true, true, 3, 2},
        {"no row changes", true, false, 2, 2},
        {"not editable", false, true, 2, 2},
    };
    for (const Case& c : cases) {
        GridFixture f(twoBoards());
        f.grid->EnableEditing(c.editable);
        f.grid->allowRowChanges = c.allowRowChanges;
        f.grid->GoToCell(0, nameCol);
        f.press(WXK_INSERT);
        EXPECT_EQ(f.rows.size(), c.rowsAfterInsert) << c.name;
        f.grid->GoToCell(0, nameCol);
        f.press(WXK_DELETE);
        EXPECT_EQ(f.rows.size(), c.rowsAfterDelete) << c.name;
        EXPECT_EQ(f.grid->GetNumberRows(), static_cast<int>(f.rows.size())) << c.name;
        if (c.rowsAfterDelete < c.rowsAfterInsert) EXPECT_EQ(f.rows[0].name, L"Ясень") << c.name;
    }
}

TEST(DataGridWindow, InsertOnAnEmptyGridAddsTheFirstRow) {
    GridFixture f({});
    f.press(WXK_INSERT);
    ASSERT_EQ(f.rows.size(), 1u);
    EXPECT_EQ(f.cursor(), Cell(0, nameCol));
}

TEST(DataGridWindow, FailedCommitKeepsTheRowButNotTheCell) {
    GridFixture f(twoBoards());
    f.grid->GoToCell(0, nameCol);
    f.source.commits.clear();
    f.source.refuse = true;

    f.clickCell(1, countCol);  // another row: vetoed
    EXPECT_EQ(f.cursor(), Cell(0, nameCol));
    f.press(WXK_DOWN);
    EXPECT_EQ(f.cursor(), Cell(0, nameCol));
    EXPECT_EQ(f.source.commits.size(), 2u);

    f.clickCell(0, countCol);  // the same row: no commit asked
    EXPECT_EQ(f.cursor(), Cell(0, countCol));
    EXPECT_EQ(f.source.commits.size(), 2u);

    f.source.refuse = false;  // corrected: the row may be left again
    f.press(WXK_DOWN);
    EXPECT_EQ(f.cursor(), Cell(1, countCol));
    EXPECT_TRUE(f.grid->commitCurrentRow());
}

TEST(DataGridWindow, CommitCurrentRowStoresAnOpenEditorFirst) {
    GridFixture f(twoBoards());
    f.grid->GoToCell(1, countCol);
    f.source.commits.clear();
    f.press(WXK_RETURN);
    f.press(WXK_BACK);
    f.type("42");
    EXPECT_TRUE(f.grid->commitCurrentRow());
    ASSERT_EQ(f.source.commits.size(), 1u);
    EXPECT_EQ(f.source.commits[0].count, 42);

    f.source.refuse = true;
    EXPECT_FALSE(f.grid->commitCurrentRow());  // the error is swallowed
}

std::vector<Board> searchBoards() {
    return {namedBoard(L"Дуб"), namedBoard(L"Ясень"), namedBoard(L"Acacia"),
            namedBoard(L"abacus"), namedBoard(L"Abba")};
}

TEST(DataGridWindow, TypeAheadFindsTheFirstRowAndShowsTheTip) {
    GridFixture f(searchBoards());
    f.grid->GoToCell(0, nameCol);
    f.type("a");
    EXPECT_EQ(f.cursor(), Cell(2, nameCol));
    f.type("b");
    EXPECT_EQ(f.cursor(), Cell(3, nameCol));  // the first row beginning with AB
    EXPECT_EQ(f.grid->searchPrefix(), L"AB");
    ASSERT_NE(f.grid->tipWindow(), nullptr);
    EXPECT_TRUE(f.grid->tipWindow()->IsShown());
    // The tip is at the current cell.
    const wxRect cell = f.grid->CellToRect(3, nameCol);
    const wxPoint corner = f.grid->GetGridWindow()->ClientToScreen(
        f.grid->CalcScrolledPosition(cell.GetTopLeft()));
    EXPECT_EQ(f.grid->tipWindow()->GetScreenPosition(), corner);

    f.type("x");  // no match: the cursor stays, the prefix still shows
    EXPECT_EQ(f.cursor(), Cell(3, nameCol));
    EXPECT_EQ(f.grid->searchPrefix(), L"ABX");

    f.press(WXK_BACK);  // starts again
    EXPECT_EQ(f.grid->searchPrefix(), L"");
    f.type("b");
    EXPECT_EQ(f.grid->searchPrefix(), L"B");
    EXPECT_EQ(f.cursor(), Cell(3, nameCol));
    EXPECT_EQ(f.source.commits.size(), 2u);  // each row change committed the row left

    testing::typeCharacter(*f.grid, L'я');  // Cyrillic, in any letter case
    EXPECT_EQ(f.grid->searchPrefix(), L"BЯ");
    f.press(WXK_ESCAPE);
    testing::typeCharacter(*f.grid, L'я');
    EXPECT_EQ(f.cursor(), Cell(1, nameCol));
    EXPECT_EQ(f.grid->searchPrefix(), L"Я");
}

TEST(DataGridWindow, TypingIntoAnEditableCellStartsItsEditorNotASearch) {
    GridFixture f(searchBoards());
    f.grid->GoToCell(0, countCol);
    f.type("5");
    EXPECT_TRUE(f.grid->IsCellEditControlEnabled());
    EXPECT_EQ(f.grid->searchPrefix(), L"");
    EXPECT_EQ(f.grid->tipWindow(), nullptr);
    f.press(WXK_RETURN);
    EXPECT_EQ(f.rows[0].count, 5);
}

TEST(DataGridWindow, SpaceSearchesInAReadOnlyColumn) {
    std::vector<Board> boards = {namedBoard(L"ДСП"), namedBoard(L"ДСП 16"), namedBoard(L" верх")};
    GridFixture f(boards);
    f.grid->GoToCell(0, nameCol);
    f.press(WXK_SPACE);
    EXPECT_EQ(f.cursor(), Cell(2, nameCol));
    EXPECT_EQ(f.grid->searchPrefix(), L" ");
}

// The tip closes itself once the pointer leaves it; the next character then
// starts a new search.
TEST(DataGridWindow, TypeAheadRestartsAfterTheTipClosedItself) {
    GridFixture f(searchBoards());
    f.grid->GoToCell(0, nameCol);
    f.type("a");
    ASSERT_NE(f.grid->tipWindow(), nullptr);
    const wxPoint away = wxGetMousePosition() + wxPoint(40, 40);
    wxUIActionSimulator().MouseMove(away);
    wx::testing::yieldFor(150);
    if (f.grid->tipWindow() != nullptr) {
        // Without a pointer move reaching the tip, a click closes it too.
        wx::testing::clickWithMouse(f.grid, f.grid->ScreenToClient(away));
        wx::testing::waitUntil([&f] { return f.grid->tipWindow() == nullptr; });
    }
    EXPECT_EQ(f.grid->tipWindow(), nullptr);
    f.type("b");
    EXPECT_EQ(f.grid->searchPrefix(), L"B");
}

TEST(DataGridWindow, LookupCellOpensTheChooserAndMovesOnAcceptedOrCancelled) {
    std::vector<Board> boards = twoBoards();
    boards[0].material = std::make_shared<Material>(L"ЛДСП Бук", 0.016);
    GridFixture f(boards);
    auto chosen = std::make_shared<Material>(L"МДФ", 0.019);

    // Double-click, cancelled: the value stays, the cursor moves on (the
    // lookup is the last column, so to the next row).
    f.chooser->answers = {nullptr};
    f.clickCell(0, materialCol);
    f.clickCell(0, materialCol, true);
    wx::testing::yieldFor(100);
    ASSERT_EQ(f.chooser->offered.size(), 1u);
    EXPECT_EQ(f.chooser->offered[0], boards[0].material);
    EXPECT_EQ(f.rows[0].material, boards[0].material);
    EXPECT_FALSE(f.grid->IsCellEditControlEnabled());
    EXPECT_EQ(f.cursor(), Cell(1, nameCol));

    // Enter, accepted: the chosen record is stored and shown.
    f.chooser->answers = {chosen};
    f.grid->GoToCell(1, materialCol);
    f.press(WXK_RETURN);
    wx::testing::yieldFor(100);
    ASSERT_EQ(f.chooser->offered.size(), 2u);
    EXPECT_EQ(f.chooser->offered[1], nullptr);
    EXPECT_EQ(f.rows[1].material, chosen);
    EXPECT_EQ(f.grid->GetCellValue(1, materialCol), L"МДФ");
    EXPECT_EQ(f.cursor(), Cell(1, materialCol));  // the last cell of the grid: stays
    EXPECT_FALSE(f.grid->IsCellEditControlEnabled());

    // Typing never opens the chooser.
    f.type("m");
    wx::testing::yieldFor(50);
    EXPECT_EQ(f.chooser->offered.size(), 2u);
}

TEST(DataGridWindow, CancelledLookupInsideTheRowMovesRight) {
    GridFixture f(twoBoards(), Layout::lookupInside);
    f.chooser->answers = {nullptr};
    f.grid->GoToCell(0, materialCol);
    f.press(WXK_RETURN);
    wx::testing::yieldFor(100);
    EXPECT_EQ(f.chooser->offered.size(), 1u);
    EXPECT_EQ(f.cursor(), Cell(0, testing::noteCol));
}

// An error of the chooser reaches the application's guarded dispatch, which
// shows it; the editor does not stay open and the cursor stays.
TEST(DataGridWindow, ChooserErrorIsShownAndClosesTheEditor) {
    GridFixture f(twoBoards(), Layout::lookupInside);
    wx::testing::RecordingMessageSink sink;
    f.chooser->fail = true;
    f.grid->GoToCell(0, materialCol);
    f.press(WXK_RETURN);
    wx::testing::yieldFor(100);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].title, L"Ошибка");
    EXPECT_NE(sink.messages[0].text.find(L"нет связи с базой данных"), std::wstring::npos);
    EXPECT_FALSE(f.grid->IsCellEditControlEnabled());
    EXPECT_EQ(f.cursor(), Cell(0, materialCol));
}

TEST(DataGridWindow, CursorFrameIsGreyWithoutTheFocus) {
    GridFixture f(twoBoards());
    auto* other = new wxTextCtrl(f.frame, wxID_ANY, L"", wxPoint(0, 300));
    wx::testing::focusAndYield(f.grid->GetGridWindow());
    EXPECT_EQ(f.grid->GetCellHighlightColour(), f.grid->GetGridLineColour());
    wx::testing::focusAndYield(other);
    EXPECT_EQ(f.grid->GetCellHighlightColour(), wxColour(197, 197, 197));
}

}  // namespace
}  // namespace qz::dpm
