#include "app/ui/shell/page_keys.h"

#include <wx/accel.h>
#include <wx/window.h>

namespace qz::Tavrin {

std::optional<int> pageKeyCommand(const std::vector<PageKey>& keys, int keyCode, bool ctrl, bool alt,
                                  bool shift) {
    for (const auto& key : keys) {
        if (key.key != keyCode) continue;
        if (((key.flags & wxACCEL_CTRL) != 0) == ctrl && ((key.flags & wxACCEL_ALT) != 0) == alt &&
            ((key.flags & wxACCEL_SHIFT) != 0) == shift)
            return key.command;
    }
    return std::nullopt;
}

bool isEditingKey(const wxKeyEvent& key) { return !key.ControlDown() && !key.AltDown(); }

void bindPageKeys(wxWindow* page, std::vector<PageKey> keys, ControlNeedsKey controlNeeds) {
    // The key's hook goes from the focused window up through its parents before anything else
    // sees the key: the page's handler runs only for keys pressed while the focus is inside it.
    page->Bind(wxEVT_CHAR_HOOK, [page, keys = std::move(keys), controlNeeds = std::move(controlNeeds)](
                                    wxKeyEvent& event) {
        const auto command = pageKeyCommand(keys, event.GetKeyCode(), event.ControlDown(),
                                            event.AltDown(), event.ShiftDown());
        if (!command || (controlNeeds && controlNeeds(event))) {
            event.Skip();
            return;
        }
        wxCommandEvent menu(wxEVT_MENU, *command);
        menu.SetEventObject(page);
        if (!page->HandleWindowEvent(menu)) event.Skip();
    });
}

}  // namespace qz::Tavrin
