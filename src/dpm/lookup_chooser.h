#pragma once
// The chooser dialog of lookup fields: hosts a catalogue panel in its choose
// mode above the buttons "Выбрать" and "Отменить", and remembers its size per
// panel type in the settings registry.
#include <string>

#include <wx/weakref.h>

#include "wx/dialog_base.h"

namespace qz::dpm {

// The part of the chooser that does not depend on the panel's type. A
// parentless window: its owner (ChooserWindow) deletes it, or
// destroyLookupChoosers does at the program's end, whichever comes first.
class LookupChooserDialog : public wx::Dialog {
public:
    // section: the panel type's stored name, "class qz::Tavrin::MaterialsPanel".
    explicit LookupChooserDialog(std::wstring section);
    ~LookupChooserDialog() override;

    const std::wstring& section() const { return section_; }

    // Enter on a record of the panel's list both activates the record and
    // presses the default button: only the first of the two ends the dialog.
    void EndModal(int returnCode) override;

    // Lays the panel out above the buttons, takes the size kept under the
    // section (the dialog base keeps it) and centres the dialog on the screen.
    void placePanel(wxWindow* panel);
    // Shows the dialog modally; true when it closed with "Выбрать".
    bool showChooser();

private:
    std::wstring section_;
    wxWindow* panel_ = nullptr;  // a child, placed by placePanel
};

// Owns one chooser window. A field that holds it may outlive the frame: the
// window then goes at the program's end (destroyLookupChoosers) and the
// owner finds it gone instead of deleting it twice.
class ChooserWindow {
public:
    explicit ChooserWindow(LookupChooserDialog* dialog) : dialog_(dialog) {}
    ~ChooserWindow();  // deletes the window if it still exists
    ChooserWindow(const ChooserWindow&) = delete;
    ChooserWindow& operator=(const ChooserWindow&) = delete;

    // Null once the window is gone.
    LookupChooserDialog* get() const { return dialog_.get(); }

private:
    wxWeakRef<LookupChooserDialog> dialog_;
};

// Deletes every chooser window that still exists, each storing its size:
// the application calls it before it writes the settings file and before
// the toolkit deletes the windows left.
void destroyLookupChoosers();

}  // namespace qz::dpm
