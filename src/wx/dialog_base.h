#pragma once
// Base of every dialog of the program: no parent, a caption, a system menu and
// a resizable border. Buttons wxID_OK (5100) and wxID_CANCEL (5101) end the
// modal loop with their ids, as do Escape and the close box with 5101.
#include <wx/dialog.h>

#include <string>

namespace qz::wx {

class Dialog : public wxDialog {
public:
    // title: already passed through translate by the derived dialog.
    explicit Dialog(const std::wstring& title);

private:
    void onSize(wxSizeEvent& event);
    wxDECLARE_EVENT_TABLE();
};

}  // namespace qz::wx
