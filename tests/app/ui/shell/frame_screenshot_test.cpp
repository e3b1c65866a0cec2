// Pictures of the shell's windows for reviewers (scripts/screenshots.sh):
// the main frame with its selector, the progress dialog during a run, the
// four pages of the options dialog, the About box, the "Заказы" menu of
// an order passed to production and the selector with every kind of item.
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/uiaction.h>

#include "app/core/shell/command_rules.h"
#include "app/ui/reports/report_page_fixture.h"
#include "app/ui/shell/about_dialog.h"
#include "app/ui/shell/options_dialog.h"
#include "app/ui/shell/progress_dialog.h"
#include "app/ui/shell/shell_fixture.h"
#include "domains/unit_formats.h"
#include "tools/process_monitor.h"
#include "tools/property_registry.h"
#include "wx/window_selector.h"

namespace qz::Tavrin::testing {
namespace {

namespace cmd = commands;
using wx::testing::saveScreenshot;
using wx::testing::screenshotsRequested;

// Gives its cases a shell whose current order holds one kind of part in three materials, so the
// windows have something to show. SetUp skips the case when no pictures are asked for, and cases
// built on other fixtures repeat that check themselves.
class ScreenshotShellTest : public ShellTest {
protected:
    void SetUp() override {
        // Stands before the base SetUp, so a skipped case builds no shell. GoogleTest leaves out
        // the test body after this but still calls TearDown.
        if (!screenshotsRequested()) GTEST_SKIP() << "no QZ_SCREENSHOT_DIR";
        ShellTest::SetUp();
        auto order = shell->getCurrentOrder();
        order->label = L"З-12";
        for (const wchar_t* name : {L"ЛДСП Бук 16 мм", L"ЛДСП Венге 16 мм", L"ДВП белый 3 мм"}) {
            auto board = pvn::testing::material(name);
            order->parts.emplace_back(cutting::makePartScheme(L"Д", L"Дверь", false, 0.6, 0.4), 2);
            order->parts.back().setMaterial(board);
        }
        frame->SetSize(900, 600);
        // Brings the menu items' enabled and checked states up to date for the order just filled
        // in, without a user opening a menu.
        frame->GetMenuBar()->UpdateMenus();
    }
};

TEST_F(ScreenshotShellTest, ScreenshotMainFrame) {
    wxCommandEvent click(wxEVT_BUTTON, cmd::tools);
    frame->selector()->GetEventHandler()->ProcessEvent(click);
    frame->SetStatusText(L"Готово");
    saveScreenshot(frame, "shell_main_frame");
}

TEST_F(ScreenshotShellTest, ScreenshotOrdersMenuInProduction) {
    shell->getCurrentOrder()->rebuildTasks();
    shell->getCurrentOrder()->setState(pvn::inProduction);
    wxMenuBar* bar = createMainMenuBar();
    // Remove hands the menu over to the caller, so deleting the bar leaves it alive and the test
    // deletes it at the end. The frame keeps its own bar.
    wxMenu* orders = bar->Remove(0);
    delete bar;
    // The variable is set here, since SetUp skips the case otherwise. The lambda below takes the
    // path by copy.
    const std::string path = std::string(std::getenv("QZ_SCREENSHOT_DIR")) + "/shell_orders_menu.png";
    frame->Raise();
    wx::testing::yieldFor(200);
    // The menu is modal: the picture of the screen and Escape come from inside it.
    wxTheApp->CallAfter([path] {
        // Gives the menu time to be drawn before the picture is taken.
        wx::testing::yieldFor(400);
        const std::string command = "import -window root -crop 500x300+0+0 '" + path + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        // Closes the menu; without it PopupMenu would not return and the test would hang.
        wxUIActionSimulator().Char(WXK_ESCAPE);
    });
    // Blocks until the menu is dismissed, and its event loop runs the call queued above. That call
    // must therefore be queued first, and the menu deleted only afterwards.
    frame->PopupMenu(orders, 10, 10);
    delete orders;
}

// Catalogue, report and task items of the selector with their whole texts.
TEST_F(ReportPageTest, ScreenshotSelectorItems) {
    if (!screenshotsRequested()) GTEST_SKIP() << "no QZ_SCREENSHOT_DIR";
    frame->updateTaskItems();
    wxCommandEvent click(wxEVT_BUTTON, cmd::materials);
    frame->selector()->GetEventHandler()->ProcessEvent(click);
    saveScreenshot(frame, "shell_selector_items");
}

TEST(ScreenshotDialogTest, ScreenshotProgressDialog) {
    if (!screenshotsRequested()) GTEST_SKIP() << "no QZ_SCREENSHOT_DIR";
    tools::ProcessMonitor monitor;
    tools::StepProcess run(monitor);
    run.beginStep(0.2);
    run.beginStep(0.2);  // two of five tasks done
    tools::UniformProcess task(monitor, 0, 100);
    task.setCurrent(40);
    auto* dialog = new DrovanProgressDialog(monitor, [] { return false; }, 100000);
    wxTimer timer;
    wxTimerEvent tick(timer);
    // Calls the tick handler by hand, so the dialog takes in the monitor's state without waiting
    // for a real timer.
    dialog->onTimer(tick);
    dialog->Show();
    saveScreenshot(dialog, "shell_progress_dialog");
    dialog->Destroy();
}

TEST(ScreenshotDialogTest, ScreenshotOptionsPages) {
    if (!screenshotsRequested()) GTEST_SKIP() << "no QZ_SCREENSHOT_DIR";
    tools::PropertyRegistry registry(L"/nonexistent/properties.xml");
    const auto linear = domains::LinearUnits::fromSettings(registry);
    const auto display = domains::DisplayUnits::fromSettings(registry, linear);
    auto* dialog = new OptionsDialog(OptionsValues::load(registry, linear, display));
    dialog->Show();
    const char* names[] = {"shell_options_algorithm", "shell_options_offcuts", "shell_options_view",
                           "shell_options_units"};
    // The bound, the names and the notebook's page order go together: a page added or moved needs
    // all of them changed.
    for (int page = 0; page < 4; ++page) {
        dialog->notebook()->SetSelection(page);
        saveScreenshot(dialog, names[page]);
    }
    dialog->Destroy();
}

TEST(ScreenshotDialogTest, ScreenshotAboutBox) {
    if (!screenshotsRequested()) GTEST_SKIP() << "no QZ_SCREENSHOT_DIR";
    AboutLogo logo;
    auto* dialog = new AboutDialog;
    dialog->Show();
    saveScreenshot(dialog, "shell_about");
    dialog->Destroy();
    // Destroy only queues a top-level window for deletion; this lets the event loop delete the
    // dialog while the logo is still in scope.
    wx::testing::yieldFor(20);
}

}  // namespace
}  // namespace qz::Tavrin::testing
