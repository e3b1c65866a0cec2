#include "dpm/data_grid_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qz::dpm {
namespace {

struct KeyCase {
    const char* name;
    GridKey key;
    GridKeyState state;
    GridKeyAction expected;
};

GridKeyState state(bool editable, bool allow, bool editor, bool rowValid, bool readOnly,
                   bool lastColumn, bool lastRow, bool ctrl = false) {
    GridKeyState s;
    s.editable = editable;
    s.allowRowChanges = allow;
    s.editorActive = editor;
    s.rowValid = rowValid;
    s.cellReadOnly = readOnly;
    s.lastColumn = lastColumn;
    s.lastRow = lastRow;
    s.ctrlDown = ctrl;
    return s;
}

GridKeyAction act(GridMove move, bool storeEditor = false) {
    GridKeyAction a;
    a.move = move;
    a.storeEditor = storeEditor;
    return a;
}

GridKeyAction passOn(bool resetSearch = false) {
    GridKeyAction a;
    a.passOn = true;
    a.resetSearch = resetSearch;
    return a;
}

GridKeyAction searchSpace() {
    GridKeyAction a;
    a.searchSpace = true;
    return a;
}

//                                   edit  allow  editor row   ro     lastC  lastR
const std::vector<KeyCase> keyCases = {
    // Enter in an editable cell opens its editor, wherever the cell is.
    {"EnterEditableOpensEditor", GridKey::enter, state(true, true, false, true, false, false, false), act(GridMove::openEditor)},
    {"EnterEditableLastCellOpensEditor", GridKey::enter, state(true, true, false, true, false, true, true), act(GridMove::openEditor)},
    // Enter again stores the value and moves right, then down, then appends.
    {"EnterEditingMovesRight", GridKey::enter, state(true, true, true, true, false, false, false), act(GridMove::right, true)},
    {"EnterEditingLastColumnNextRow", GridKey::enter, state(true, true, true, true, false, true, false), act(GridMove::nextRowStart, true)},
    {"EnterEditingLastCellAppends", GridKey::enter, state(true, true, true, true, false, true, true), act(GridMove::appendRow, true)},
    {"EnterEditingLastCellNoRowChanges", GridKey::enter, state(true, false, true, true, false, true, true), act(GridMove::none, true)},
    // A read-only cell never opens an editor: right, then down.
    {"EnterReadOnlyMovesRight", GridKey::enter, state(true, true, false, true, true, false, false), act(GridMove::right)},
    {"EnterReadOnlyLastColumnNextRow", GridKey::enter, state(true, true, false, true, true, true, false), act(GridMove::nextRowStart)},
    {"EnterReadOnlyLastCellAppends", GridKey::enter, state(true, true, false, true, true, true, true), act(GridMove::appendRow)},
    {"EnterReadOnlyLastCellNoRowChanges", GridKey::enter, state(true, false, false, true, true, true, true), act(GridMove::none)},
    // No row under the cursor (an empty grid): a row is appended when allowed.
    {"EnterNoRowAppends", GridKey::enter, state(true, true, false, false, false, false, false), act(GridMove::appendRow)},
    {"EnterNoRowNoRowChanges", GridKey::enter, state(true, false, false, false, false, false, false), act(GridMove::none)},
    // A grid that is not editable swallows Enter; Ctrl+Enter goes to the toolkit.
    {"EnterNotEditableConsumed", GridKey::enter, state(false, true, false, true, false, false, false), act(GridMove::none)},
    {"EnterNotEditableEditingConsumed", GridKey::enter, state(false, true, true, true, false, true, true), act(GridMove::none)},
    {"CtrlEnterPassesOn", GridKey::enter, state(true, true, true, true, false, false, false, true), passOn()},
    // Insert and Delete, allowed or refused; both always consume the key.
    {"InsertAppends", GridKey::insert, state(true, true, false, true, false, false, false), act(GridMove::appendRow)},
    {"InsertNoRowChanges", GridKey::insert, state(true, false, false, true, false, false, false), act(GridMove::none)},
    {"InsertNotEditable", GridKey::insert, state(false, true, false, true, false, false, false), act(GridMove::none)},
    {"InsertEmptyGridAppends", GridKey::insert, state(true, true, false, false, false, false, false), act(GridMove::appendRow)},
    {"DeleteRemovesRow", GridKey::remove, state(true, true, false, true, false, false, false), act(GridMove::deleteRow)},
    {"DeleteNoRowChanges", GridKey::remove, state(true, false, false, true, false, false, false), act(GridMove::none)},
    {"DeleteNotEditable", GridKey::remove, state(false, true, false, true, false, false, false), act(GridMove::none)},
    {"DeleteNoRow", GridKey::remove, state(true, true, false, false, false, false, false), act(GridMove::none)},
    // Space searches in a read-only cell and is typed into an editable one.
    {"SpaceReadOnlySearches", GridKey::space, state(true, true, false, true, true, false, false), searchSpace()},
    {"SpaceEditableResetsAndPassesOn", GridKey::space, state(true, true, false, true, false, false, false), passOn(true)},
    {"BackspaceResetsAndPassesOn", GridKey::backspaceOrEscape, state(true, true, false, true, true, false, false), passOn(true)},
    {"OtherKeyPassesOn", GridKey::other, state(true, true, false, true, true, false, false), passOn()},
};

class GridKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(GridKeyTest, DecidesAction) {
    const KeyCase& c = GetParam();
    const GridKeyAction got = decideGridKey(c.key, c.state);
    EXPECT_EQ(got, c.expected) << "move " << static_cast<int>(got.move) << " store "
                               << got.storeEditor << " passOn " << got.passOn;
}

INSTANTIATE_TEST_SUITE_P(Keys, GridKeyTest, ::testing::ValuesIn(keyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CursorMayMoveTest, CommitsOnlyWhenLeavingTheRowAndObeysItsResult) {
    struct Case {
        int cursorRow, newRow;
        bool commitSucceeds;
        bool expectedMove;
        int expectedCommits;
    };
    const Case cases[] = {
        {2, 2, false, true, 0},  // within the row: no commit, even a failing one
        {2, 3, true, true, 1},
        {2, 1, false, false, 1},  // a failed commit vetoes leaving the row
        {-1, 0, true, true, 1},   // the grid's first cursor placement
    };
    for (const Case& c : cases) {
        int commits = 0;
        const bool moved = cursorMayMove(c.cursorRow, c.newRow, [&] {
            ++commits;
            return c.commitSucceeds;
        });
        EXPECT_EQ(moved, c.expectedMove) << c.cursorRow << "->" << c.newRow;
        EXPECT_EQ(commits, c.expectedCommits) << c.cursorRow << "->" << c.newRow;
    }
}

}  // namespace
}  // namespace qz::dpm
