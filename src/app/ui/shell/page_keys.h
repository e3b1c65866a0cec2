#pragma once
// A page's own keys (Delete, arrows, Enter, Ctrl+letter), taken when the
// focus is anywhere on the page except where the focused control needs the
// key itself: a text box keeps Delete and the arrows, an open grid cell
// keeps Enter. Under GTK a window's accelerator table is consulted before
// the focused control sees a key, so a table would take those keys from the
// control; these keys are looked at in the key's hook instead, and a key the
// control needs goes on to it.
#include <wx/event.h>

#include <functional>
#include <optional>
#include <vector>

class wxKeyEvent;
class wxWindow;

namespace qz::Tavrin {

struct PageKey {
    int flags;  // wxACCEL_NORMAL, wxACCEL_CTRL, wxACCEL_ALT, wxACCEL_SHIFT, combined
    int key;    // a character in upper case, or a WXK_ code
    int command;
};

// The command of a key with its Ctrl, Alt and Shift state, if the table names it.
std::optional<int> pageKeyCommand(const std::vector<PageKey>& keys, int keyCode, bool ctrl, bool alt,
                                  bool shift);

// Whether the focused control needs a key for itself.
using ControlNeedsKey = std::function<bool(const wxKeyEvent& key)>;

// A key without Ctrl or Alt: what a text box, a list or a choice edits or moves with.
bool isEditingKey(const wxKeyEvent& key);

// Sends the command of each key in `keys` pressed while the focus is on
// `page` or inside it as a menu command to `page`, unless `controlNeeds`
// says that the focused control needs the key. A key whose command nobody
// handles goes on to the control.
void bindPageKeys(wxWindow* page, std::vector<PageKey> keys, ControlNeedsKey controlNeeds);

}  // namespace qz::Tavrin
