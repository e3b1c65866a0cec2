#pragma once
// What every value control of a form shares: the object comes from a single
// data source asked afresh at every access, and a control can be flushed,
// writing what it shows into the object as leaving it would.
//
// Enter on a dialog's default button can end the dialog before the focused
// control has seen its focus loss, so a control writes its text when Enter
// reaches it and whenever a wxID_OK button of its dialog is clicked, before
// the dialog ends. A dialog that ends itself another way calls
// flushValueControls first. A window whose command (a key or a menu) can
// come while a control still has the focus flushes the focused one.
#include <memory>

#include <wx/event.h>
#include <wx/window.h>

#include "dpm/single_data_source.h"

namespace qz::dpm {

class IValueControl {
public:
    virtual ~IValueControl() = default;
    // Writes the control's input into the object, then shows what the object
    // kept; a hidden control, and one whose input the user left as it was
    // shown, write nothing.
    virtual void flush() = 0;
};

// Flushes every value control in the window and its children.
void flushValueControls(wxWindow* root);
// Flushes the value control that has the keyboard, or holds the control
// that has it, when it lies in root; the others wrote theirs on leaving.
void flushFocusedValueControl(wxWindow* root);

namespace detail {

// Flushes its control when a wxID_OK button of the control's top-level
// window is clicked, before the window's own handling ends the dialog. The
// connection goes with this object, which each control owns.
class FlushOnDialogOk : public wxEvtHandler {
public:
    FlushOnDialogOk(wxWindow* control, IValueControl& value);

private:
    void onButton(wxCommandEvent& event);
    IValueControl& value_;
};

// Flushes on Enter, then lets the key go on to the default button.
void flushOnEnter(wxWindow* control, IValueControl& value);

// The events of a control the user types into: gaining the focus selects
// all its text, losing it flushes, Enter flushes, and at idle time, unless
// focused, it shows what the object holds (showKept).
template <class Control>
void bindTypedInput(Control* control) {
    control->Bind(wxEVT_SET_FOCUS, [control](wxFocusEvent& event) {
        event.Skip();
        // GTK places the caret after the focus event: select afterwards.
        control->CallAfter([control] { control->SetSelection(-1, -1); });
    });
    control->Bind(wxEVT_KILL_FOCUS, [control](wxFocusEvent& event) {
        event.Skip();
        control->flush();
    });
    control->Bind(wxEVT_UPDATE_UI, [control](wxUpdateUIEvent& event) {
        event.Skip();
        if (!control->HasFocus()) control->showKept();
    });
    flushOnEnter(control, *control);
}

}  // namespace detail
}  // namespace qz::dpm
