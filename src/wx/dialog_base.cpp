#include "wx/dialog_base.h"

namespace qz::wx {

wxBEGIN_EVENT_TABLE(Dialog, wxDialog)
    EVT_SIZE(Dialog::onSize)
wxEND_EVENT_TABLE()

Dialog::Dialog(const std::wstring& title)
    : wxDialog(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER | wxCLIP_CHILDREN, wxS("dialogBox")) {}

void Dialog::onSize(wxSizeEvent& event) {
    // The toolkit has already given the window its new size; setting it again
    // inside the size handler would only loop on GTK.
    Layout();
    event.Skip();
}

}  // namespace qz::wx
