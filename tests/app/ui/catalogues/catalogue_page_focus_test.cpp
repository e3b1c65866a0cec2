// A folder page chosen in the main frame's selector with the real pointer,
// under a window manager, gives the keyboard to its table, so that Insert
// opens a new record's dialog at once; the folder tree still takes a click.
#include <gtest/gtest.h>

#include <wx/timer.h>

#include "app/core/shell/command_rules.h"
#include "app/ui/catalogues/catalogue_fixture.h"
#include "app/ui/catalogues/catalogue_panel.h"
#include "app/ui/catalogues/record_dialog.h"
#include "support/window_manager.h"
#include "support/wx_test.h"
#include "wx/flat_button.h"

namespace qz::Tavrin::testing {
namespace {

bool isWithin(const wxWindow* window, const wxWindow* ancestor) {
    for (; window; window = window->GetParent())
        if (window == ancestor) return true;
    return false;
}

class CataloguePageFocusTest : public CataloguePagesShellTest {
protected:
    // Clicks the selector's item with the real pointer; the page it opened.
    CataloguePanel* chooseWithTheMouse(int itemId) {
        wx::FlatButton* button = nullptr;
        for (const auto& group : frame->selector()->getGroups())
            for (const auto& item : group->getItems())
                if (item->getButton() && item->getButton()->GetId() == itemId) button = item->getButton();
        if (!button || !button->IsShownOnScreen()) return nullptr;
        wxWindow* previous = frame->page();
        wx::testing::clickWithMouse(button);
        wx::testing::waitUntil([&] { return frame->page() != previous; });
        return dynamic_cast<CataloguePanel*>(frame->page());
    }
};

TEST_F(CataloguePageFocusTest, InsertOnAFolderPageChosenWithTheMouseOpensANewRecord) {
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    frame->SetSize(1100, 800);
    frame->Raise();
    wx::testing::yieldFor(100);

    for (const int item : {commands::sheets, commands::items, commands::materials, commands::parts}) {
        SCOPED_TRACE(item);
        CataloguePanel* page = chooseWithTheMouse(item);
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->getTree(), nullptr);
        EXPECT_TRUE(wx::testing::waitUntil([&] { return isWithin(wxWindow::FindFocus(), page->getGrid()); }));

        // The dialog opens inside the key's own dispatch, where deferred
        // calls wait; a timer reaches its modal loop.
        wxString title;
        wxTimer closer;
        closer.Bind(wxEVT_TIMER, [&title](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<RecordDialog*>(window); dialog && dialog->IsModal()) {
                    title = dialog->GetTitle();
                    dialog->EndModal(wxID_CANCEL);
                }
        });
        closer.Start(100);
        wx::testing::pressKey(WXK_INSERT);
        wx::testing::waitUntil([&] { return !title.empty(); });
        closer.Stop();
        EXPECT_FALSE(title.empty()) << "Insert opened no record dialog";

        // The folder tree is still the mouse's.
        wx::testing::clickWithMouse(page->getTree());
        EXPECT_TRUE(wx::testing::waitUntil([&] { return wxWindow::FindFocus() == page->getTree(); }));
    }
    EXPECT_TRUE(messages.messages.empty());
}

}  // namespace
}  // namespace qz::Tavrin::testing
