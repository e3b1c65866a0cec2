// When the catalogue pages' tools are enabled, apart from the windows.
#include <gtest/gtest.h>

#include "app/core/catalogues/catalogue_commands.h"

namespace qz::Tavrin::catalogue {
namespace {

// Builds five panel states, three of them copies of another with one field changed, so a different
// answer can be put down to that field, and checks six tools against a table for each.
TEST(CatalogueCommandsTest, ToolsFollowTheRowAndTheFolder) {
    PanelState onRecord;
    onRecord.selectedId = 12;
    onRecord.folderSelected = true;
    onRecord.rows = 3;
    PanelState emptyFolder;
    emptyFolder.folderSelected = true;
    PanelState emptyRoot = emptyFolder;
    emptyRoot.folderIsRoot = true;
    PanelState newRow = onRecord;  // a row not stored yet has no key
    // The row count stays 3, so the folder still can't be deleted although no row has a key.
    newRow.selectedId = 0;
    PanelState noDialog = onRecord;
    // Turns off add, open and copy; delete needs no dialog and stays on for key 12.
    noDialog.hasRecordDialog = false;

    struct Case {
        const char* name;
        PanelState state;
        bool add, open, remove, copy, addFolder, deleteFolder;
    } cases[] = {
        {"record", onRecord, true, true, true, true, true, false},
        {"empty folder", emptyFolder, true, false, false, false, true, true},
        {"empty root", emptyRoot, true, false, false, false, true, false},
        {"new row", newRow, true, false, false, false, true, false},
        {"no dialog yet", noDialog, false, false, true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The answer is an optional: an empty one equals neither true nor false, so a tool left
        // unanswered fails here too.
        EXPECT_EQ(isEnabled(addRecord, c.state), c.add);
        EXPECT_EQ(isEnabled(openRecord, c.state), c.open);
        EXPECT_EQ(isEnabled(deleteRecord, c.state), c.remove);
        EXPECT_EQ(isEnabled(copyRecord, c.state), c.copy);
        EXPECT_EQ(isEnabled(addFolder, c.state), c.addFolder);
        EXPECT_EQ(isEnabled(deleteFolder, c.state), c.deleteFolder);
    }
    // No value means the id is not ruled on here, which differs from disabled.
    EXPECT_FALSE(isEnabled(activateRecord, onRecord).has_value());
    EXPECT_FALSE(isEnabled(4200, onRecord).has_value());
}

}  // namespace
}  // namespace qz::Tavrin::catalogue
