#include "wx/dialog_base.h"

namespace qz::wx {

namespace {
// Set once a dialog's whole size was seen to differ from its client size:
// a window manager frames the program's windows. On a bare display the two
// are always the same and nothing needs mending.
bool framedByManager = false;
}  // namespace

wxBEGIN_EVENT_TABLE(Dialog, wxDialog)
    EVT_SIZE(Dialog::onSize)
wxEND_EVENT_TABLE()

Dialog::Dialog(const std::wstring& title)
    : wxDialog(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER | wxCLIP_CHILDREN, wxS("dialogBox")) {}

int Dialog::ShowModal() {
    prepareToShow();
    return wxDialog::ShowModal();
}

bool Dialog::Show(bool show) {
    if (show) prepareToShow();
    return wxDialog::Show(show);
}

void Dialog::prepareToShow() {
    if (GetSize() != GetClientSize()) framedByManager = true;
    if (IsShown() || !framedByManager) return;
    // GTK keeps one guess of the window frame's size for all dialogs, and a
    // hidden dialog that the window manager lets go of can reset it to
    // nothing. A dialog made then takes its client size for its whole size:
    // the toolkit would shrink it by the title bar once framed (buttons cut
    // to slivers) and the manager would place it in the corner. Asking for
    // the client size instead keeps the laid-out size whatever the frame.
    if (GetSize() == GetClientSize()) {
        SetClientSize(GetClientSize());
        centreWhenFramed_ = true;
    }
    CentreOnScreen();
}

void Dialog::onSize(wxSizeEvent& event) {
    // The toolkit has already given the window its new size; setting it again
    // inside the size handler would only loop on GTK.
    Layout();
    if (GetSize() != GetClientSize()) framedByManager = true;
    if (centreWhenFramed_ && IsShown() && GetSize() != GetClientSize()) {
        centreWhenFramed_ = false;
        CallAfter([this] { CentreOnScreen(); });
    }
    event.Skip();
}

}  // namespace qz::wx
