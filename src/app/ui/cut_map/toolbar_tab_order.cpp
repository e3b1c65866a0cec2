#include "app/ui/cut_map/toolbar_tab_order.h"

#include <wx/event.h>
#include <wx/toolbar.h>
#include <wx/window.h>

#include <algorithm>
#include <iterator>

namespace qz::Tavrin {
namespace {

// The control of `order` holding the keyboard, if it sits in a toolbar.
std::vector<wxWindow*>::const_iterator focusedInToolbar(const std::vector<wxWindow*>& order) {
    wxWindow* focus = wxWindow::FindFocus();
    return std::find_if(order.begin(), order.end(), [focus](const wxWindow* control) {
        return dynamic_cast<const wxToolBar*>(control->GetParent()) && control->IsDescendant(focus);
    });
}

// Moves the keyboard from the focused toolbar control to the next control of
// `order` (the previous one backwards) that can take it; false if none.
bool moveFocus(const std::vector<wxWindow*>& order, bool forward) {
    const auto from = focusedInToolbar(order);
    if (from == order.end()) return false;
    const auto takes = [](const wxWindow* control) { return control->CanAcceptFocus(); };
    wxWindow* to = nullptr;
    if (forward) {
        const auto next = std::find_if(from + 1, order.end(), takes);
        if (next != order.end()) to = *next;
    } else {
        const auto previous = std::find_if(std::make_reverse_iterator(from), order.rend(), takes);
        if (previous != order.rend()) to = *previous;
    }
    if (!to) return false;
    to->SetFocus();
    return true;
}

}  // namespace

void bindToolbarTabOrder(wxWindow* page, std::vector<wxWindow*> order) {
    // The key's hook reaches the page before the toolbar sees the key.
    page->Bind(wxEVT_CHAR_HOOK, [order = std::move(order)](wxKeyEvent& event) {
        const bool tab = event.GetKeyCode() == WXK_TAB && !event.ControlDown() && !event.AltDown();
        if (!tab || !moveFocus(order, !event.ShiftDown())) event.Skip();
    });
}

}  // namespace qz::Tavrin
