#pragma once
// The editable table of every page: a wxGrid over a grid data source with
// its own keys (Enter moves on and opens editors, Insert and Delete add and
// remove rows, typing in a read-only column searches it), a row commit
// whenever the cursor leaves a row, and the "lookup" cell type whose editor
// opens a chooser; its text cells edit a longer stored text cut to what they
// hold (text_cell_editor.h). The decisions live in data_grid_keys.h and
// type_ahead.h.
//
// An open cell editor belongs to the window the grid stands in: a wxID_OK
// button of the grid's dialog stores its value first, as a click elsewhere
// would, and the editor is dropped as soon as that window hides (a dialog's
// end by any button, Escape or its close box) or a window holding the grid
// is about to be destroyed, while the grid's source and the editor are whole.
#include <wx/grid.h>

#include <string>

#include "dpm/data_grid_keys.h"
#include "dpm/type_ahead.h"

class wxTipWindow;

namespace qz::dpm {

class IGridDataSource;

class DataGrid : public wxGrid {
public:
    // The source is not owned: the page keeps it alive as long as the grid.
    DataGrid(wxWindow* parent, IGridDataSource& source, wxWindowID id = wxID_ANY);
    ~DataGrid() override;

    // Commits the cursor's row (an open cell editor is stored first). False
    // when the source's commitRow raised: the error was already shown by the
    // source and is swallowed here. Pages call it before they read the
    // selected record.
    bool commitCurrentRow();

    IGridDataSource& source() const { return source_; }
    // The type-ahead text typed so far, upper-cased.
    const std::wstring& searchPrefix() const { return search_.prefix(); }
    // The tip window of the search while it is shown, else none.
    wxTipWindow* tipWindow() const { return tipWindow_; }

    // Pages set it to false where the user must not add or remove rows.
    bool allowRowChanges = true;

private:
    void onKeyDown(wxKeyEvent& event);
    void onChar(wxKeyEvent& event);
    void onSelectCell(wxGridEvent& event);
    void onCellDoubleClick(wxGridEvent& event);
    void onFocus(wxFocusEvent& event);
    void onLabelLeftDown(wxMouseEvent& event);
    void onTipKey(wxKeyEvent& event);
    void onDialogOk(wxCommandEvent& event);
    void onTopShown(wxShowEvent& event);
    void onAncestorDestroyed(wxWindowDestroyEvent& event);
    // Binds the handlers above to the windows the grid stands in.
    void watchHolders();

    GridKeyState keyState(const wxKeyEvent& event) const;
    void apply(GridMove move);
    void typeAhead(wchar_t c);
    void showTip(const std::wstring& text);
    // Hides the tip of the search; the search goes on with the next character.
    void dismissTip();
    // Hides the tip and destroys it after the current event.
    void closeTip();
    bool isValidCursor() const;

    IGridDataSource& source_;
    TypeAheadSearch search_;
    wxTipWindow* tipWindow_ = nullptr;  // cleared by the tip when it closes itself
    bool tipDismissed_ = false;         // hidden by a key press, still current
    wxWindow* top_ = nullptr;           // the top-level window the grid stands in
};

}  // namespace qz::dpm
