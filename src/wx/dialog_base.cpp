#include "wx/dialog_base.h"

#include <exception>

#include "tools/logger.h"
#include "tools/property_registry.h"
#include "wx/window_manager_presence.h"

namespace qz::wx {

wxBEGIN_EVENT_TABLE(Dialog, wxDialog)
    EVT_SIZE(Dialog::onSize)
wxEND_EVENT_TABLE()

Dialog::Dialog(const std::wstring& title)
    : wxDialog(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER | wxCLIP_CHILDREN, wxS("dialogBox")) {}

Dialog::~Dialog() {
    if (keptSection_.empty()) return;
    try {
        const wxSize size = GetClientSize();
        auto& settings = tools::PropertyRegistry::instance();
        settings.section = keptSection_;
        settings.setInt(L"width", size.x);
        settings.setInt(L"height", size.y);
    } catch (...) {
        tools::logSwallowed(L"Dialog", std::current_exception());
    }
}

void Dialog::keepSizeIn(std::wstring section) {
    keptSection_ = std::move(section);
    auto& settings = tools::PropertyRegistry::instance();
    settings.section = keptSection_;
    SetClientSize(settings.getInt(L"width", 640), settings.getInt(L"height", 480));
}

int Dialog::ShowModal() {
    prepareToShow();
    return wxDialog::ShowModal();
}

bool Dialog::Show(bool show) {
    if (show) prepareToShow();
    return wxDialog::Show(show);
}

void Dialog::prepareToShow() {
    // Asked at each opening: a manager may start or stop during a session,
    // and the first dialog under one is as exposed as any later one. On a
    // bare display nothing frames or moves the window: nothing to mend.
    if (IsShown() || !windowManagerRunning()) return;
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
    if (centreWhenFramed_ && IsShown() && GetSize() != GetClientSize()) {
        centreWhenFramed_ = false;
        CallAfter([this] { CentreOnScreen(); });
    }
    event.Skip();
}

}  // namespace qz::wx
