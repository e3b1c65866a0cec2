#pragma once
// The commands of the catalogue pages and when each is enabled, apart from
// the windows.
#include <cstdint>
#include <optional>

namespace qz::Tavrin::catalogue {

constexpr int addRecord = 4097;
constexpr int openRecord = 4098;
constexpr int deleteRecord = 4099;
constexpr int copyRecord = 4100;
constexpr int activateRecord = 4101;
constexpr int addFolder = 4102;
constexpr int deleteFolder = 4103;
// The substitutions page deletes through 4098, as it has no Open.
constexpr int deleteSubstitution = 4098;

struct PanelState {
    std::int32_t selectedId = -1;  // key of the cursor's row, -1 for none
    bool hasRecordDialog = true;   // Add, Open and Copy have a dialog to open
    bool folderSelected = false;   // the tree gives a folder
    bool folderIsRoot = false;
    int rows = 0;
};

// Whether a command of a page with folders and a record dialog is enabled;
// empty for an id that is not one of these commands.
std::optional<bool> isEnabled(int id, const PanelState& state);

}  // namespace qz::Tavrin::catalogue
