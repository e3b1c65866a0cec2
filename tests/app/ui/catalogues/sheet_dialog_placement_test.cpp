// The sheet stock dialog as a user opens it again and again under a window
// manager: "Листы" chosen in the frame's selector with the mouse, Insert,
// the dialog closed by "Отменить", by Escape or by the title bar's close box,
// Insert again. Each time it stands centred on the screen with its buttons
// whole. The last case leaves a picture of the screen at the second opening.
#include <gtest/gtest.h>

#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "app/core/shell/command_rules.h"
#include "app/ui/catalogues/sheet_balance_edit_dialog.h"
#include "app/ui/catalogues/sheet_balance_panel.h"
#include "app/ui/shell/workspace_shell_fixture.h"
#include "support/window_manager.h"
#include "support/wx_test.h"
#include "wx/flat_button.h"
#include "wx/placement_checks.h"
#include "wx/window_selector.h"

namespace qz::Tavrin::testing {
namespace {

using Close = std::function<void(wxDialog&)>;

SheetBalanceEditDialog* shownSheetDialog() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<SheetBalanceEditDialog*>(window); dialog && dialog->IsModal())
            return dialog;
    return nullptr;
}

// Watches for the modal sheet stock dialog and runs the step planned for it.
// A dialog that shows with no step planned, or that a step did not close, is
// cancelled with a failure, so that a failing case never waits for a user.
class SheetDialogWatch : public wxTimer {
public:
    SheetDialogWatch() { Start(40); }
    ~SheetDialogWatch() override { Stop(); }

    void plan(std::function<void(wxDialog&)> step) { step_ = std::move(step); }
    bool planned() const { return static_cast<bool>(step_); }

    void Notify() override {
        if (busy_) return;
        SheetBalanceEditDialog* dialog = shownSheetDialog();
        if (!dialog) return;
        busy_ = true;
        if (step_) {
            auto step = std::move(step_);
            step_ = nullptr;
            step(*dialog);
            if (!wx::testing::waitUntil([dialog] { return !dialog->IsModal(); })) {
                ADD_FAILURE() << "the dialog stayed open";
                dialog->EndModal(wxID_CANCEL);
            }
        } else {
            ADD_FAILURE() << "a sheet stock dialog opened unasked";
            dialog->EndModal(wxID_CANCEL);
        }
        busy_ = false;
    }

private:
    std::function<void(wxDialog&)> step_;
    bool busy_ = false;
};

void clickCancel(wxDialog& dialog) {
    wxWindow* cancel = dialog.FindWindow(wxID_CANCEL);
    ASSERT_NE(cancel, nullptr);
    ASSERT_EQ(cancel->GetLabel(), L"Отменить");
    wx::testing::clickWithMouse(cancel);
}

// The dialog ends on the key's press; where its release goes depends on when
// the manager hands the keyboard back to the frame, so only the closing is
// waited for (by the watch).
void pressEscape(wxDialog&) {
    wxUIActionSimulator().Char(WXK_ESCAPE);
    wx::testing::settle();
}

void clickCloseBox(wxDialog& dialog) { wx::testing::clickCloseBox(dialog); }

class SheetDialogPlacementTest : public WorkspaceShellTest {
protected:
    void SetUp() override {
        WorkspaceShellTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        frame->SetSize(1000, 700);
        frame->Raise();
        wx::testing::yieldFor(200);
    }

    // "Листы" clicked in the selector, then its table.
    void chooseSheetsWithTheMouse() {
        wx::FlatButton* button = nullptr;
        for (const auto& group : frame->selector()->getGroups())
            for (const auto& item : group->getItems())
                if (item->getButton() && item->getButton()->GetId() == commands::sheets)
                    button = item->getButton();
        ASSERT_NE(button, nullptr);
        ASSERT_EQ(button->GetLabel(), L"Листы");
        wx::testing::clickWithMouse(button);
        ASSERT_TRUE(wx::testing::waitUntil([&] {
            const wxWindow* focus = wxWindow::FindFocus();
            for (; focus; focus = focus->GetParent())
                if (focus == frame->page() && frame->page()) return true;
            return false;
        })) << "the sheet stock page did not take the keyboard";
        // The page gives the keyboard to its folder tree; a click on the table moves it there.
        auto* page = dynamic_cast<SheetBalancePanel*>(frame->page());
        ASSERT_NE(page, nullptr);
        wxWindow* cells = page->getGrid()->GetGridWindow();
        wx::testing::clickWithMouse(cells);
        wxWindow* grid = page->getGrid();
        ASSERT_TRUE(wx::testing::waitUntil([grid] {
            const wxWindow* focus = wxWindow::FindFocus();
            return focus && (focus == grid || focus->GetParent() == grid);
        }))
            << "the click did not give the table the keyboard";
    }

    // Insert on the page; `step` runs once the dialog shows and closes it.
    void insertAndClose(int opening, const Close& close, const std::string& shot = {}) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        bool checked = false;
        watch.plan([&](wxDialog& dialog) {
            checked = true;
            EXPECT_TRUE(wx::testing::opensWholeAndCentred(dialog));
            if (!shot.empty()) {
                wx::testing::yieldFor(300);
                const std::string command = "import -window root '" + shot + "'";
                EXPECT_EQ(std::system(command.c_str()), 0);
            }
            close(dialog);
        });
        wx::testing::pressKey(WXK_INSERT);
        wx::testing::waitUntil([&] { return checked; });
        EXPECT_TRUE(checked) << "Insert opened no dialog";
        watch.plan(nullptr);
        wx::testing::yieldFor(100);
    }

    SheetDialogWatch watch;
};

// The first opening comes after other cases have started and stopped their
// window managers in the same process: it too must be whole and centred.
TEST_F(SheetDialogPlacementTest, EveryOpeningAfterAnyCloseIsCentredAndWhole) {
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    chooseSheetsWithTheMouse();
    const struct {
        const char* how;
        Close close;
    } closes[] = {{"Отменить", clickCancel}, {"Escape", pressEscape}, {"the close box", clickCloseBox},
                  {"Отменить", clickCancel},   {"the close box", clickCloseBox}, {"Escape", pressEscape}};
    int opening = 0;
    for (const auto& way : closes) {
        SCOPED_TRACE(std::string("closed by ") + way.how);
        insertAndClose(++opening, way.close);
        ASSERT_EQ(shownSheetDialog(), nullptr);
    }
    EXPECT_TRUE(messages.messages.empty());
}

// The whole screen at the dialog's second opening.
TEST_F(SheetDialogPlacementTest, ScreenshotSheetDialogOpenedAgain) {
    if (!wx::testing::screenshotsRequested()) GTEST_SKIP() << "no QZ_SCREENSHOT_DIR";
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    chooseSheetsWithTheMouse();
    insertAndClose(1, pressEscape);
    insertAndClose(2, clickCancel,
                   std::string(std::getenv("QZ_SCREENSHOT_DIR")) + "/sheet_dialog_second_opening.png");
}

}  // namespace
}  // namespace qz::Tavrin::testing
