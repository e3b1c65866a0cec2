/*
 * Turns one key press and a snapshot of the grid's state into an action, without touching a grid.
 * decideGridKey picks the branch by key and leaves Enter to decideEnter, whose checks run in
 * order, so the first match wins. An action with no flag set and no move means the key is
 * swallowed without effect.
 */
#include "dpm/data_grid_keys.h"

namespace qz::dpm {

namespace {

GridKeyAction consumed(GridMove move = GridMove::none) {
    GridKeyAction action;
    action.move = move;
    return action;
}

// Past the last cell of the current row: the next row, or a new one at the end.
GridMove moveDown(const GridKeyState& state) {
    // With no valid row the second line decides, so Enter in an empty editable grid appends the
    // first row whatever lastRow says.
    if (state.rowValid && !state.lastRow) return GridMove::nextRowStart;
    return state.editable && state.allowRowChanges ? GridMove::appendRow : GridMove::none;
}

GridKeyAction decideEnter(const GridKeyState& state) {
    if (!state.editable) return consumed();
    if (state.ctrlDown) {
        GridKeyAction action;
        action.passOn = true;  // an open editor may want Ctrl+Enter
        return action;
    }
    if (state.editorActive) {
        GridKeyAction action = consumed(state.lastColumn ? moveDown(state) : GridMove::right);
        action.storeEditor = true;
        return action;
    }
    // Comes before the cell tests: without a row there is no cell whose cellReadOnly could be
    // relied on.
    if (!state.rowValid) return consumed(moveDown(state));
    if (!state.cellReadOnly) return consumed(GridMove::openEditor);
    if (!state.lastColumn) return consumed(GridMove::right);
    return consumed(moveDown(state));
}

}  // namespace

GridKeyAction decideGridKey(GridKey key, const GridKeyState& state) {
    switch (key) {
    case GridKey::enter:
        return decideEnter(state);
    case GridKey::insert:
        return consumed(state.editable && state.allowRowChanges ? GridMove::appendRow
                                                                : GridMove::none);
    case GridKey::remove:
        return consumed(state.editable && state.allowRowChanges && state.rowValid
                            ? GridMove::deleteRow
                            : GridMove::none);
    case GridKey::space:
        if (state.cellReadOnly) {
            GridKeyAction action;
            action.searchSpace = true;
            return action;
        }
        // On a writable cell space is passed on and restarts the search, exactly as backspace
        // does.
        [[fallthrough]];
    case GridKey::backspaceOrEscape: {
        GridKeyAction action;
        action.passOn = true;
        action.resetSearch = true;
        return action;
    }
    case GridKey::other:
        break;
    }
    GridKeyAction action;
    action.passOn = true;
    return action;
}

bool cursorMayMove(int cursorRow, int newRow, const std::function<bool()>& commitCursorRow) {
    // commitCursorRow may be empty for a move within the row; on a row change an empty one throws
    // std::bad_function_call.
    if (newRow == cursorRow) return true;
    return commitCursorRow();
}

}  // namespace qz::dpm
