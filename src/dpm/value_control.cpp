/*
 * Gets pending input written before a command or a closing dialog needs it: by walking down a
 * window tree, by climbing from the focused window, or by handlers on a wxID_OK button and the
 * Enter key.
 */
#include "dpm/value_control.h"

#include <wx/toplevel.h>

namespace qz::dpm {

void flushValueControls(wxWindow* root) {
    if (!root) return;
    if (auto* control = dynamic_cast<IValueControl*>(root)) control->flush();
    for (wxWindow* child : root->GetChildren()) flushValueControls(child);
}

void flushFocusedValueControl(wxWindow* root) {
    wxWindow* focus = wxWindow::FindFocus();
    if (!root || !focus || !root->IsDescendant(focus)) return;
    // The descendant test above ensures that climbing the parents meets root, so window does not
    // become null. Root itself is not asked.
    for (wxWindow* window = focus; window != root; window = window->GetParent())
        if (auto* control = dynamic_cast<IValueControl*>(window)) {
            control->flush();
            return;
        }
}

namespace detail {

FlushOnDialogOk::FlushOnDialogOk(wxWindow* control, IValueControl& value) : value_(value) {
    wxWindow* top = wxGetTopLevelParent(control);
    // Without a separate top-level window there is no dialog button to listen to.
    if (top && top != control)
        top->Bind(wxEVT_BUTTON, &FlushOnDialogOk::onButton, this, wxID_OK);
}

void FlushOnDialogOk::onButton(wxCommandEvent& event) {
    // A write that raises keeps the dialog open, with the error shown.
    value_.flush();
    event.Skip();  // the dialog's own handling ends it now
}

void flushOnEnter(wxWindow* control, IValueControl& value) {
    control->Bind(wxEVT_CHAR, [&value](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) value.flush();
        event.Skip();
    });
}

}  // namespace detail
}  // namespace qz::dpm
