// The cut-map page for reviewers (scripts/screenshots.sh): a cabinet order's
// board after a real cut, with the statistics and the parts list; and a
// count of 0 typed over 2 and left with Tab: the box shows 2 again and
// «Лист» holds the keyboard.
#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/spinctrl.h>

#include "app/ui/cut_map/cut_map_page_fixture.h"
#include "support/window_manager.h"

namespace qz::Tavrin::testing {
namespace {

class ScreenshotCutMapPageTest : public CutMapPageTest {
protected:
    void SetUp() override {
        if (!wx::testing::screenshotsRequested()) GTEST_SKIP() << "no QZ_SCREENSHOT_DIR";
        CutMapPageTest::SetUp();
        frame->SetSize(1280, 760);  // the screen's width: both bars show all they hold
    }
};

TEST_F(ScreenshotCutMapPageTest, ScreenshotCutMapPage) {
    const ScopedViewFlag names(L"showPartName");
    addPart(L"З-4", L"Задняя стенка", 0.9, 0.7, 1, false);
    ASSERT_TRUE(openPage());
    command(cutmap::cutTask);
    ASSERT_FALSE(task()->patterns.empty());
    command(cutmap::addPattern);  // an empty sheet besides, so the list shows what is left
    command(cutmap::previousPattern);
    wx::testing::yieldFor(200);
    wx::testing::saveScreenshot(frame, "cut_map_page");
}

TEST_F(ScreenshotCutMapPageTest, ScreenshotCutMapPageAfterARefusedCountAndTab) {
    wx::testing::ScopedWindowManager manager;  // the keyboard goes where a user's would
    ASSERT_TRUE(manager.running());
    ASSERT_TRUE(openPage());
    command(cutmap::cutTask);
    ASSERT_FALSE(task()->patterns.empty());
    // The run's progress box hands the focus back to the frame once it has gone.
    wx::testing::settle();
    wx::testing::yieldFor(300);
    task()->patterns.at(0).quantity = 2;
    page->refreshView();
    wxSpinCtrl* box = page->quantitySpin();
    wx::testing::focusAndYield(box);
    ASSERT_TRUE(wx::testing::waitUntil([&] { return wxWindow::FindFocus() == box; }));
    wx::testing::pressKey('A', wxMOD_CONTROL);
    wx::testing::typeText("0");
    wx::testing::pressKey(WXK_TAB);
    ASSERT_EQ(box->GetTextValue(), L"2");
    ASSERT_TRUE(wx::testing::waitUntil([&] { return wxWindow::FindFocus() == page->sheetChoice(); }));
    wx::testing::yieldFor(200);
    wx::testing::saveScreenshot(frame, "cut_map_page_refused_count_and_tab");
}

}  // namespace
}  // namespace qz::Tavrin::testing
