#pragma once
// Base of every dialog of the program: no parent, a caption, a system menu and
// a resizable border. Buttons wxID_OK (5100) and wxID_CANCEL (5101) end the
// modal loop with their ids, as do Escape and the close box with 5101.
// Every showing opens the dialog centred on the screen at the size it was
// laid out with, or at the size kept in the settings for a dialog that keeps one.
#include <wx/dialog.h>

#include <string>

namespace qz::wx {

class Dialog : public wxDialog {
public:
    // title: already passed through translate by the derived dialog.
    explicit Dialog(const std::wstring& title);
    ~Dialog() override;  // keeps the size, for a dialog that keeps one

    int ShowModal() override;
    bool Show(bool show = true) override;

    // Gives the dialog the inside size kept under the settings section's
    // "width" and "height" (640 × 480 until one was kept) and keeps there
    // the inside size it has when it goes. The inside, not the whole: the
    // window manager's frame is not the program's, and the toolkit knows it
    // only after the manager has framed a window, and forgets it once the
    // window is hidden.
    void keepSizeIn(std::wstring section);

private:
    void prepareToShow();
    void onSize(wxSizeEvent& event);

    // Empty for a dialog whose size is kept nowhere.
    std::wstring keptSection_;

    // Centre again once the window manager has told the frame's size.
    bool centreWhenFramed_ = false;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace qz::wx
