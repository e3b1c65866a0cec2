/*
 * Decides which catalogue commands are enabled from plain state values, without touching a window.
 */
#include "app/core/catalogues/catalogue_commands.h"

namespace qz::Tavrin::catalogue {

std::optional<bool> isEnabled(int id, const PanelState& state) {
    const bool onRecord = state.selectedId > 0;
    switch (id) {
        case addRecord:
            return state.hasRecordDialog;
        case openRecord:
        case copyRecord:
            return state.hasRecordDialog && onRecord;
        case deleteRecord:
            return onRecord;
        case addFolder:
            return state.folderSelected;
        case deleteFolder:
            // All three conditions must hold: a selected folder other than the root with rows at 1
            // still gives false.
            return state.folderSelected && !state.folderIsRoot && state.rows == 0;
        default:
            return std::nullopt;
    }
}

}  // namespace qz::Tavrin::catalogue
