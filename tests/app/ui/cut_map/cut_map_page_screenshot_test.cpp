// The cut-map page for reviewers (scripts/screenshots.sh): a cabinet order's
// board after a real cut, with the statistics and the parts list.
#include <gtest/gtest.h>

#include "app/ui/cut_map/cut_map_page_fixture.h"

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

}  // namespace
}  // namespace qz::Tavrin::testing
