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

    // Gives the dialog the whole size, frame included, kept under the
    // settings section's "width" and "height" (640 × 480 until one was
    // kept), and keeps there the size it was last shown at when it goes.
    void keepSizeIn(std::wstring section);

private:
    void prepareToShow();
    void onSize(wxSizeEvent& event);

    // Empty for a dialog that is laid out at each showing.
    std::wstring keptSection_;
    // The whole size as last shown. Once hidden, the window manager lets go
    // of the frame and the toolkit reports the inner size as the whole.
    wxSize shownSize_;

    // Centre again once the window manager has told the frame's size.
    bool centreWhenFramed_ = false;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace qz::wx
