#pragma once
// Reaching into the record dialogs as a user would: their controls by kind,
// typed text written as leaving the control writes it, and OK pressed.
#include <functional>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>

#include "dpm/value_text_controls.h"

namespace qz::Tavrin::testing {

// The windows of type T under root, in the order they were made.
template <class T>
std::vector<T*> windowsOf(wxWindow* root) {
    std::vector<T*> found;
    std::function<void(wxWindow*)> walk = [&](wxWindow* window) {
        for (wxWindow* child : window->GetChildren()) {
            if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
            walk(child);
        }
    };
    walk(root);
    return found;
}

// Shows text in the control, as typed, without writing it yet.
inline void typeInto(dpm::TextValueControl* control, const wxString& text) { control->ChangeValue(text); }

// Clicks a check box to the state given, as the user would.
inline void click(wxCheckBox* box, bool checked) {
    box->SetValue(checked);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetInt(checked ? 1 : 0);
    event.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(event);
}

// Clicks the dialog's OK button (the click reaches the dialog's handlers).
inline void pressOk(wxDialog& dialog) {
    auto* ok = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK));
    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
    click.SetEventObject(ok);
    ok->GetEventHandler()->ProcessEvent(click);
}

}  // namespace qz::Tavrin::testing
