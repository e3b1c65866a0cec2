// Pictures of the pattern view for reviewers (scripts/screenshots.sh): a
// cabinet-shop pattern with its labels and remnants, and a manual edit in
// progress with the places offered for a side panel.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include "app/core/cut_map/pattern_fixtures.h"
#include "app/ui/pattern_view/pattern_view.h"
#include "app/ui/pattern_view/view_fit.h"
#include "support/wx_test.h"

namespace qz::Tavrin::testing {
namespace {

using wx::testing::saveScreenshot;
using wx::testing::screenshotsRequested;

class ScreenshotPatternViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp at once and the test body is not run, so an ordinary run
        // opens no window here.
        if (!screenshotsRequested()) GTEST_SKIP() << "no QZ_SCREENSHOT_DIR";
        names = std::make_unique<ScopedViewFlag>(L"showPartName");
        frame = new wxFrame(nullptr, wxID_ANY, L"Карты - [ЛДСП Бук 16 мм]", wxPoint(0, 0), wxSize(980, 760));
        frame->SetBackgroundColour(*wxWHITE);
        canvas = new wxWindow(frame, wxID_ANY);
        frame->Show();
        // The client size is read further down, so the frame first gets time to appear and be laid
        // out.
        wx::testing::yieldFor(50);
        pattern = cabinetPattern();
        const auto trimmed = pattern->trimmedSheet();
        const ViewFit fit = fitPatternView(frame->GetClientSize(), trimmed->width, trimmed->height, 1, false);
        canvas->SetSize(fit.size);
        view = std::make_unique<PatternView>(fit.rect, canvas);
        view->pattern = pattern;
        canvas->Refresh();
    }

    void TearDown() override {
        // TearDown runs after a skipped SetUp too, and frame is still null then.
        if (!frame) return;
        // The view was given the canvas, which goes down with the frame, so the view is released
        // first.
        view.reset();
        frame->Destroy();
        wx::testing::yieldFor(20);
    }

    // Kept in the fixture so that it outlives SetUp and lasts through the test body.
    std::unique_ptr<ScopedViewFlag> names;

    wxFrame* frame = nullptr;
    wxWindow* canvas = nullptr;
    std::shared_ptr<cutting::Pattern> pattern;
    std::unique_ptr<PatternView> view;
};

TEST_F(ScreenshotPatternViewTest, ScreenshotPatternViewCabinet) {
    saveScreenshot(frame, "pattern_view_cabinet");
}

TEST_F(ScreenshotPatternViewTest, ScreenshotPatternViewEditing) {
    const auto side = pattern->rootNode->operation->part;
    // Starts the edit directly with the part of the root's cut, without a mouse press.
    view->beginEdit(side);
    ASSERT_TRUE(view->isEditing());
    saveScreenshot(frame, "pattern_view_editing");
    view->endEdit();
}

}  // namespace
}  // namespace qz::Tavrin::testing
