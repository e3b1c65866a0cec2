// A page chosen in the main frame's selector with the mouse takes the
// keyboard at once (its first control), under a window manager, so that its
// keys work without a click on the page: every page of the selector, and
// Ctrl+P on a report page.
#include <gtest/gtest.h>

#include <wx/splitter.h>

#include "app/core/shell/command_rules.h"
#include "app/ui/reports/report_page_fixture.h"
#include "app/ui/reports/report_panel.h"
#include "app/ui/shell/selector_clicks.h"
#include "app/ui/shell/workspace_shell_fixture.h"
#include "support/window_manager.h"
#include "support/wx_test.h"

namespace qz::Tavrin::testing {
namespace {

namespace cmd = commands;

class PageFocusTest : public WorkspaceShellTest {
protected:
    void SetUp() override {
        WorkspaceShellTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        frame->SetSize(1100, 800);
    }
};

TEST_F(PageFocusTest, EveryPageChosenInTheSelectorTakesTheKeyboard) {
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    auto board = pvn::testing::material(L"ЛДСП Бук 16 мм");
    auto order = shell->getCurrentOrder();
    order->parts.emplace_back(cutting::makePartScheme(L"Д", L"Дверь", false, 0.6, 0.4), 1);
    order->parts.back().setMaterial(board);
    frame->updateTaskItems();
    ASSERT_EQ(frame->taskItems().items().size(), 1u);
    frame->Raise();
    wx::testing::yieldFor(100);

    const int items[] = {cmd::orderParameters, cmd::orderContent, frame->taskItems().items().front().id,
                         cmd::tools, cmd::substitutions, cmd::materials, cmd::parts, cmd::sheets,
                         cmd::items, cmd::orderParameters};
    for (const int item : items) {
        SCOPED_TRACE(item);
        chooseWithTheMouse(frame, item);
    }
    EXPECT_TRUE(messages.messages.empty());
}

// Right after the report is chosen, the page's Ctrl+P reaches its print command.
TEST_F(ReportPageTest, CtrlPWorksRightAfterTheReportIsChosen) {
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    frame->Raise();
    wx::testing::yieldFor(100);
    const auto reportItem = commands::reportItemId(0);
    ASSERT_TRUE(reportItem);
    chooseWithTheMouse(frame, *reportItem);
    auto* page = dynamic_cast<ReportPanel*>(frame->page());
    ASSERT_NE(page, nullptr);
    int printed = 0;
    // Bound last, so it runs first: the print dialog itself is not this test's concern.
    page->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++printed; }, report_commands::print);
    wx::testing::pressKey('P', wxMOD_CONTROL);
    EXPECT_EQ(printed, 1);
}

}  // namespace
}  // namespace qz::Tavrin::testing
