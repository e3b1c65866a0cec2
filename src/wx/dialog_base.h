#pragma once
// Base of every dialog of the program: no parent, a caption, a system menu and
// a resizable border. Buttons wxID_OK (5100) and wxID_CANCEL (5101) end the
// modal loop with their ids, as do Escape and the close box with 5101.
// Every showing opens the dialog centred on the screen at the size it was
// laid out with.
#include <wx/dialog.h>

#include <string>

namespace qz::wx {

class Dialog : public wxDialog {
public:
    // title: already passed through translate by the derived dialog.
    explicit Dialog(const std::wstring& title);

    int ShowModal() override;
    bool Show(bool show = true) override;

private:
    void prepareToShow();
    void onSize(wxSizeEvent& event);

    // Centre again once the window manager has told the frame's size.
    bool centreWhenFramed_ = false;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace qz::wx
