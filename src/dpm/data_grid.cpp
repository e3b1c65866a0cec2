#include "dpm/data_grid.h"

#include <wx/app.h>
#include <wx/tipwin.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <exception>

#include "dpm/cell_edit_ending.h"
#include "dpm/grid_data_source.h"
#include "dpm/lookup_cell.h"
#include "dpm/text_cell_editor.h"
#include "wx/one_line_paste.h"

namespace qz::dpm {

namespace {

const wxColour unfocusedHighlight(197, 197, 197);

GridKey classify(int keyCode) {
    switch (keyCode) {
    case WXK_BACK:
    case WXK_ESCAPE:
        return GridKey::backspaceOrEscape;
    case WXK_SPACE:
        return GridKey::space;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        return GridKey::enter;
    case WXK_DELETE:
        return GridKey::remove;
    case WXK_INSERT:
        return GridKey::insert;
    default:
        return GridKey::other;
    }
}

}  // namespace

DataGrid::DataGrid(wxWindow* parent, IGridDataSource& source, wxWindowID id)
    : wxGrid(parent, id, wxDefaultPosition, wxDefaultSize, wxSIMPLE_BORDER | wxWANTS_CHARS,
             "panel"),
      source_(source) {
    RegisterDataType(lookupTypeName, new LookupFieldRenderer, new LookupFieldEditor);
    // Every "string:N" cell clones this editor with its N.
    RegisterDataType(wxGRID_VALUE_STRING, new wxGridCellStringRenderer, new TextCellEditor);
    SetTable(&source_, false, wxGridSelectCells);
    SetRowLabelSize(32);
    SetDefaultRowSize(20);
    SetColLabelSize(22);
    SetDefaultCellOverflow(false);
    DisableDragRowSize();
    SetCellHighlightColour(unfocusedHighlight);
    AutoSizeColumns(true);
    SetSize(GetBestSize() + wxSize(28, 28));

    // The inner windows already pass keys, characters, focus changes and
    // cell clicks to the grid, so each reaches these handlers exactly once.
    Bind(wxEVT_KEY_DOWN, &DataGrid::onKeyDown, this);
    Bind(wxEVT_CHAR, &DataGrid::onChar, this);
    Bind(wxEVT_SET_FOCUS, &DataGrid::onFocus, this);
    Bind(wxEVT_KILL_FOCUS, &DataGrid::onFocus, this);
    Bind(wxEVT_GRID_SELECT_CELL, &DataGrid::onSelectCell, this);
    Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &DataGrid::onCellDoubleClick, this);
    // Every cell's editor box holds one line, the toolkit's number editors too.
    Bind(wxEVT_GRID_EDITOR_CREATED, [](wxGridEditorCreatedEvent& event) {
        event.Skip();
        wx::takeFirstLineOfPastes(event.GetWindow());
    });
    // The label windows do not take the focus on a click by themselves.
    GetGridColLabelWindow()->Bind(wxEVT_LEFT_DOWN, &DataGrid::onLabelLeftDown, this);
    GetGridCornerLabelWindow()->Bind(wxEVT_LEFT_DOWN, &DataGrid::onLabelLeftDown, this);
    watchHolders();
}

DataGrid::~DataGrid() { closeTip(); }

// The bindings go with the grid: the toolkit drops a handler's connections
// when its object is destroyed.
void DataGrid::watchHolders() {
    top_ = wxGetTopLevelParent(this);
    if (!top_) return;
    top_->Bind(wxEVT_BUTTON, &DataGrid::onDialogOk, this, wxID_OK);
    top_->Bind(wxEVT_SHOW, &DataGrid::onTopShown, this);
    // The top-level window's own destruction comes after its members'; its
    // hiding comes first. A window below it is destroyed whole.
    for (wxWindow* holder = GetParent(); holder && holder != top_; holder = holder->GetParent())
        holder->Bind(wxEVT_DESTROY, &DataGrid::onAncestorDestroyed, this);
}

void DataGrid::onDialogOk(wxCommandEvent& event) {
    // A write that raises keeps the dialog open, with the error shown.
    storeOpenCellEdit(*this);
    event.Skip();  // the dialog's own handling ends it now
}

void DataGrid::onTopShown(wxShowEvent& event) {
    event.Skip();
    if (event.GetEventObject() == top_ && !event.IsShown()) discardOpenCellEdit(*this);
}

void DataGrid::onAncestorDestroyed(wxWindowDestroyEvent& event) {
    event.Skip();
    // The destruction of any window inside a holder passes by its holders too.
    const auto* destroyed = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (destroyed && destroyed->IsDescendant(this)) discardOpenCellEdit(*this);
}

bool DataGrid::commitCurrentRow() {
    const int row = GetGridCursorRow();
    if (row < 0 || row >= source_.GetNumberRows()) return true;
    // A value still in an open editor belongs to the row too.
    if (IsCellEditControlEnabled()) DisableCellEditControl();
    try {
        source_.commitRow(row);
    } catch (const std::exception&) {
        return false;  // the source has shown every error it raises; the cursor stays
    }
    return true;
}

bool DataGrid::isValidCursor() const {
    const int row = GetGridCursorRow();
    const int col = GetGridCursorCol();
    return row >= 0 && row < GetNumberRows() && col >= 0 && col < GetNumberCols();
}

GridKeyState DataGrid::keyState(const wxKeyEvent& event) const {
    const int row = GetGridCursorRow();
    const int col = GetGridCursorCol();
    GridKeyState state;
    state.editable = IsEditable();
    state.allowRowChanges = allowRowChanges;
    state.ctrlDown = event.ControlDown();
    state.editorActive = IsCellEditControlEnabled();
    state.rowValid = row >= 0 && row < GetNumberRows();
    state.cellReadOnly = !isValidCursor() || IsReadOnly(row, col);
    state.lastColumn = col == GetNumberCols() - 1;
    state.lastRow = row == GetNumberRows() - 1;
    return state;
}

void DataGrid::onKeyDown(wxKeyEvent& event) {
    dismissTip();
    const GridKeyAction action = decideGridKey(classify(event.GetKeyCode()), keyState(event));
    if (action.resetSearch) search_.reset();
    if (action.searchSpace) typeAhead(L' ');
    if (action.storeEditor) {
        DisableCellEditControl();
        AutoSizeColumns(true);
    }
    apply(action.move);
    if (action.passOn) event.Skip();
}

void DataGrid::apply(GridMove move) {
    switch (move) {
    case GridMove::none:
        break;
    case GridMove::openEditor:
        if (CanEnableCellControl()) EnableCellEditControl();
        break;
    case GridMove::right:
        MoveCursorRight(false);
        break;
    case GridMove::nextRowStart:
        GoToCell(GetGridCursorRow() + 1, 0);
        break;
    case GridMove::appendRow:
        AppendRows(1);
        break;
    case GridMove::deleteRow:
        DeleteRows(GetGridCursorRow(), 1);
        AutoSizeColumns(true);
        break;
    }
}

void DataGrid::onChar(wxKeyEvent& event) {
    const wxChar c = event.GetUnicodeKey();
    if (c != WXK_NONE && isTypeAheadCharacter(c) && isValidCursor() &&
        IsReadOnly(GetGridCursorRow(), GetGridCursorCol()))
        typeAhead(c);
    event.Skip();  // an editable cell starts its editor with the character
}

void DataGrid::typeAhead(wchar_t c) {
    if (!isValidCursor()) return;
    const int col = GetGridCursorCol();
    const IDataField& field = *source_.columns[static_cast<std::size_t>(col)];
    const TypeAheadSearch::Result result =
        search_.type(c, tipWindow_ != nullptr || tipDismissed_, source_.GetNumberRows(),
                     [&](int row) { return field.getAsString(source_.getRow(row)); });
    if (result.row) GoToCell(*result.row, col);  // resets the prefix on the way
    showTip(result.tipText());
    search_.keep(result.prefix);
}

void DataGrid::showTip(const std::wstring& text) {
    closeTip();
    tipDismissed_ = false;
    auto* tip = new wxTipWindow(this, text, 100, &tipWindow_);
    tipWindow_ = tip;

    // At the current cell, whatever the mouse position the toolkit chose.
    const wxRect cell = CellToRect(GetGridCursorRow(), GetGridCursorCol());
    tip->Move(GetGridWindow()->ClientToScreen(CalcScrolledPosition(cell.GetTopLeft())));

    // The tip grabs the keyboard on GTK: keys that reach it go on to the
    // grid, so the search goes on with the next character.
    tip->Bind(wxEVT_KEY_DOWN, &DataGrid::onTipKey, this);
    tip->Bind(wxEVT_CHAR, &DataGrid::onTipKey, this);
    for (wxWindow* child : tip->GetChildren()) {
        child->Bind(wxEVT_KEY_DOWN, &DataGrid::onTipKey, this);
        child->Bind(wxEVT_CHAR, &DataGrid::onTipKey, this);
    }

    // The tip closes itself once the pointer leaves this small square.
    const wxPoint pointer = wxGetMousePosition();
    tip->SetBoundingRect(wxRect(pointer.x - 5, pointer.y - 5, 10, 10));
}

void DataGrid::onTipKey(wxKeyEvent& event) {
    event.SetEventObject(this);
    ProcessWindowEvent(event);
}

void DataGrid::dismissTip() {
    if (!tipWindow_) return;
    closeTip();
    tipDismissed_ = true;
}

void DataGrid::closeTip() {
    wxTipWindow* tip = tipWindow_;
    tipWindow_ = nullptr;
    if (!tip) return;
    // The tip may be handling the very key that closes it: hide it now and
    // destroy it once the event is over.
    tip->SetTipWindowPtr(nullptr);
    tip->Hide();
    for (wxWindow* child : tip->GetChildren())
        if (child->HasCapture()) child->ReleaseMouse();
    wxTheApp->ScheduleForDestruction(tip);
}

void DataGrid::onSelectCell(wxGridEvent& event) {
    search_.reset();
    if (cursorMayMove(GetGridCursorRow(), event.GetRow(), [this] { return commitCurrentRow(); }))
        event.Skip();
    else
        event.Veto();
}

void DataGrid::onCellDoubleClick(wxGridEvent& event) {
    const int row = event.GetRow();
    const int col = event.GetCol();
    if (row != GetGridCursorRow() || col != GetGridCursorCol()) {
        DisableCellEditControl();
        if (row < 0 || row >= GetNumberRows() || col < 0 || col >= GetNumberCols()) return;
        SetGridCursor(row, col);
        if (GetGridCursorRow() != row || GetGridCursorCol() != col) return;  // commit refused
    }
    if (!IsCellEditControlEnabled() && CanEnableCellControl()) EnableCellEditControl();
    // Handled here: the toolkit would otherwise open the editor a second time
    // when the button comes up.
}

void DataGrid::onFocus(wxFocusEvent& event) {
    SetCellHighlightColour(event.GetEventType() == wxEVT_SET_FOCUS ? GetGridLineColour()
                                                                   : unfocusedHighlight);
    Refresh(false);
    event.Skip();
}

void DataGrid::onLabelLeftDown(wxMouseEvent& event) {
    if (!IsCellEditControlShown()) SetFocus();
    event.Skip();
}

}  // namespace qz::dpm
