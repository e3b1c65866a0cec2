#pragma once
// What a key pressed in the data grid does, decided without any window: the
// grid adapter describes its state, this table answers, the adapter acts.
#include <functional>

namespace qz::dpm {

// The keys the grid handles itself; every other key goes to the toolkit.
enum class GridKey { enter, insert, remove, space, backspaceOrEscape, other };

struct GridKeyState {
    bool editable = true;         // the grid as a whole accepts edits
    bool allowRowChanges = true;  // rows may be added and removed from the keyboard
    bool ctrlDown = false;
    bool editorActive = false;    // a cell editor is open
    bool rowValid = true;         // the cursor stands on an existing row
    bool cellReadOnly = false;    // the cursor's cell
    bool lastColumn = false;
    bool lastRow = false;
};

// Where the cursor goes, or what happens to the rows, after the key.
enum class GridMove {
    none,
    openEditor,    // open the current cell's editor
    right,         // one cell to the right
    nextRowStart,  // first column of the next row (which commits the row left)
    appendRow,     // one new row at the end
    deleteRow      // the cursor's row goes
};

struct GridKeyAction {
    bool passOn = false;        // the toolkit handles the key further
    bool resetSearch = false;   // the type-ahead prefix starts again
    bool searchSpace = false;   // the key is a type-ahead character (space)
    bool storeEditor = false;   // close the open editor, storing its value
    GridMove move = GridMove::none;

    bool operator==(const GridKeyAction& other) const {
        return passOn == other.passOn && resetSearch == other.resetSearch &&
               searchSpace == other.searchSpace && storeEditor == other.storeEditor &&
               move == other.move;
    }
};

GridKeyAction decideGridKey(GridKey key, const GridKeyState& state);

// Whether the cursor may move from cursorRow to a cell of newRow. Moving
// within the row always may; leaving it commits the row first, and a failed
// commit keeps the cursor where it is.
bool cursorMayMove(int cursorRow, int newRow, const std::function<bool()>& commitCursorRow);

}  // namespace qz::dpm
