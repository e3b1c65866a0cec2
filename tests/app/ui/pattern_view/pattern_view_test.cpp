/*
 * Drives a pattern view through edits, hovering and drawing, and checks the pattern tree, the
 * view's state and the fixture's counters of changes and ended edits. The edit tests show a small
 * pattern, press on a part to take its strip out, look up an offered place and release over it or
 * elsewhere. Places have to be looked up between press and release, while the edit is on. The last
 * test moves the real pointer and therefore waits for the effects. The drawing tests use views
 * without a window and read the pixels back from a bitmap.
 */
#include "app/ui/pattern_view/pattern_view.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/uiaction.h>

#include "app/ui/pattern_view/pattern_drawing.h"
#include "app/ui/pattern_view/pattern_view_fixture.h"
#include "tools/errors.h"

namespace qz::Tavrin {
namespace {

using namespace testing;
using wx::testing::yieldFor;

//  root: HS, two parts A 300 x 200 in a row on 1000 x 500; drawn at
//  (10, 10, 500, 250) the parts are (10, 10, 150, 100) and (160, 10, 150, 100).
std::shared_ptr<cutting::Pattern> rowOfTwo() {
    // Lengths are in metres: 500 pixels for 1.0 make half a pixel a millimetre, so a part of 0.3 x
    // 0.2 covers 150 x 100 pixels.
    auto pattern = emptyPattern(1.0, 0.5);
    cut(pattern, pattern->rootNode, cutting::HS, partOf(L"A", L"Полка", 0.3, 0.2), 2);
    return pattern;
}

TEST_F(PatternViewTest, TakingAPartOutAndPuttingItBackRestoresThePartsArea) {
    const auto pattern = rowOfTwo();
    show(pattern);
    const double area = pattern->partsArea();

    mouse(wxEVT_LEFT_DOWN, {200, 50});
    ASSERT_TRUE(view->isEditing());
    EXPECT_EQ(pattern->partsArea(), 0);  // the whole strip left the pattern
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(view->changeNotified);
    EXPECT_TRUE(canvas->HasCapture());

    // Quantity 2, because the press took out both parts of the row and not just the one under the
    // pointer.
    const auto* place = candidate(cutting::HS, 2);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->target, pattern->rootNode);
    mouse(wxEVT_LEFT_UP, pointOf(*place));

    EXPECT_FALSE(view->isEditing());
    EXPECT_FALSE(canvas->HasCapture());
    // The area is compared with a tolerance since the cut has been made anew and the sum of
    // doubles may differ in its last digits.
    EXPECT_NEAR(pattern->partsArea(), area, 1e-12);
    EXPECT_EQ(pattern->rootNode->operation->typeTag, cutting::HS);
    EXPECT_EQ(pattern->rootNode->operation->quantity, 2);
    EXPECT_EQ(changes, 2);  // taking out and putting back are two changes for undo
    EXPECT_EQ(editsEnded, 1);
}

TEST_F(PatternViewTest, AReleaseOverNothingLeavesThePartOut) {
    const auto pattern = rowOfTwo();
    show(pattern);
    mouse(wxEVT_LEFT_DOWN, {50, 50});
    ASSERT_TRUE(view->isEditing());
    // The pattern ends at x = 10 + 500 = 510 and y = 10 + 250 = 260, so this point is 5 pixels
    // outside both ways.
    mouse(wxEVT_LEFT_UP, {515, 265});  // beside the pattern

    EXPECT_FALSE(view->isEditing());
    EXPECT_TRUE(pattern->rootNode->isLeaf());
    EXPECT_EQ(pattern->partsArea(), 0);
    // Only the taking out counts as a change; the edit still reports its end.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(editsEnded, 1);
}

TEST_F(PatternViewTest, WithOnePartTheDiagonalChoosesBetweenTheTwoFirstCuts) {
    struct Case {
        const char* name;
        std::int32_t candidateType;
        std::int32_t placedType;
    };
    // HS 1 and VS 1 share the last piece: each owns one half of it.
    const Case cases[] = {{"upper-right half", cutting::HS, cutting::HS},
                          {"lower-left half", cutting::VS, cutting::VS}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh pattern for each case, since the release writes the chosen cut into the root.
        auto pattern = emptyPattern(1.0, 0.5);
        cut(pattern, pattern->rootNode, cutting::HS, partOf(L"A", L"", 0.3, 0.2), 1);
        show(pattern);
        mouse(wxEVT_LEFT_DOWN, {50, 50});
        const auto* hs = candidate(cutting::HS, 1);
        const auto* vs = candidate(cutting::VS, 1);
        ASSERT_TRUE(hs && vs);
        // Both places end in the same piece, so only the point of release inside it can decide
        // between them.
        EXPECT_EQ(hs->lastPiece(), vs->lastPiece());
        mouse(wxEVT_LEFT_UP, pointOf(c.candidateType == cutting::HS ? *hs : *vs));
        ASSERT_FALSE(pattern->rootNode->isLeaf());
        EXPECT_EQ(pattern->rootNode->operation->typeTag, c.placedType);
    }
}

TEST_F(PatternViewTest, AStripCutFurtherIsPlacedAsAWholeSubtree) {
    //  root: HS, one part A 300 x 200; below A's row, B 200 x 100.
    auto pattern = emptyPattern(1.0, 0.5);
    cut(pattern, pattern->rootNode, cutting::HS, partOf(L"A", L"", 0.3, 0.2), 1);
    // B is cut from the node left below A's row, so taking A's strip out has to carry this second
    // cut along.
    cut(pattern, pattern->rootNode->lbNode, cutting::HS, partOf(L"B", L"", 0.2, 0.1), 1);
    show(pattern);
    const double area = pattern->partsArea();

    mouse(wxEVT_LEFT_DOWN, {50, 50});
    ASSERT_TRUE(view->isEditing());
    ASSERT_EQ(view->controller->candidates.size(), 1u);  // only the emptied root takes it all
    const auto& place = view->controller->views.back();
    EXPECT_EQ(place.mode, VirtualPatternController::subtreeMode);
    EXPECT_EQ(place.target, pattern->rootNode);
    // A covers (10, 10, 150, 100), and this point lies well away from it: the place is the whole
    // emptied root, so a release far from the parts counts as well.
    mouse(wxEVT_LEFT_UP, {400, 200});

    EXPECT_NEAR(pattern->partsArea(), area, 1e-12);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(editsEnded, 1);
}

TEST_F(PatternViewTest, ALostMouseCaptureEndsTheEdit) {
    const auto pattern = rowOfTwo();
    show(pattern);
    mouse(wxEVT_LEFT_DOWN, {50, 50});
    ASSERT_TRUE(view->isEditing());
    wxMouseCaptureLostEvent lost(canvas->GetId());
    lost.SetEventObject(canvas);
    // ProcessEvent runs the handlers before it returns, so the result can be checked at once. It
    // matches a release over nothing: the edit ends and the strip stays out.
    canvas->GetEventHandler()->ProcessEvent(lost);
    EXPECT_FALSE(view->isEditing());
    EXPECT_EQ(editsEnded, 1);
    EXPECT_TRUE(pattern->rootNode->isLeaf());
}

TEST_F(PatternViewTest, HoveringHighlightsTheElementUnderThePointerUntilItLeaves) {
    show(rowOfTwo());
    // x = 200 falls in the second part, which spans 160 to 310, hence the index 1 below.
    mouse(wxEVT_MOTION, {200, 50});
    ASSERT_EQ(view->partViews.size(), 2u);
    EXPECT_FALSE(view->partViews[0].selected);
    EXPECT_TRUE(view->partViews[1].selected);
    canvas->Refresh();
    // Refresh only marks the window as dirty; Update makes the paint happen now, before the next
    // check.
    canvas->Update();  // views rebuilt at a paint keep the highlight
    EXPECT_TRUE(view->partViews[1].selected);
    // Past the end of the row at 310 but still inside the pattern, which reaches 510: the
    // highlight passes from the part to the sheet.
    mouse(wxEVT_MOTION, {400, 50});
    EXPECT_FALSE(view->partViews[1].selected);
    EXPECT_TRUE(view->sheetViews.back().selected);
    // The same point as before, so it is the leaving itself that clears the highlight.
    mouse(wxEVT_LEAVE_WINDOW, {400, 50});
    EXPECT_FALSE(view->sheetViews.back().selected);
}

TEST_F(PatternViewTest, StaleViewsAreRebuiltBeforeALookup) {
    show(rowOfTwo());
    const auto other = rowOfTwo();
    view->pattern = other;  // no paint since
    // Clearing the root makes it the only piece of this pattern; a target from the views of the
    // first pattern would be a different node.
    other->rootNode->clear();
    view->beginEdit(partOf(L"C", L"", 0.3, 0.2));
    ASSERT_TRUE(view->isEditing());
    for (const auto& target : view->controller->targets) EXPECT_EQ(target, other->rootNode);
    view->endEdit();
    EXPECT_EQ(editsEnded, 1);

    const auto foreign = rowOfTwo();
    // The foreign pattern has the same shape but its own nodes: the lookup goes by node, and an
    // unknown one throws.
    EXPECT_THROW(view->findNodeView(foreign->rootNode), tools::assertion_failed);
}

TEST_F(PatternViewTest, WithoutAPatternTheWindowIsWhiteAndDrawingDrawsNothing) {
    view->pattern = nullptr;
    canvas->Refresh();
    canvas->Update();
    EXPECT_TRUE(view->partViews.empty());
    view->beginEdit(partOf(L"C", L"", 0.3, 0.2));
    EXPECT_FALSE(view->isEditing());

    wxBitmap bitmap(100, 60);
    wxMemoryDC dc(bitmap);
    // A red ground shows up drawing in white, grey or black, as each of them would change the
    // green channel from 0.
    dc.SetBackground(*wxRED_BRUSH);
    dc.Clear();
    PatternView report(wxRect(0, 0, 100, 60), nullptr);
    report.draw(dc, {}, 1.0);
    report.pattern = rowOfTwo();
    report.rect = wxRect(0, 0, 0, 0);  // no room: nothing either
    report.draw(dc, {}, 1.0);
    // A bitmap has to be released from its memory device context before it is converted.
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    EXPECT_EQ(image.GetRed(50, 30), 255);
    EXPECT_EQ(image.GetGreen(50, 30), 0);
}

TEST_F(PatternViewTest, ReportDrawingFillsPartsWhiteAndRemnantsGrey) {
    wxBitmap bitmap(520, 270);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxRED_BRUSH);
    dc.Clear();
    PatternView report(wxRect(10, 10, 500, 250), nullptr);
    report.pattern = rowOfTwo();
    report.draw(dc, {10, 510}, 1.0);
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    EXPECT_EQ(wxColour(image.GetRed(20, 15), image.GetGreen(20, 15), image.GetBlue(20, 15)), *wxWHITE);
    // The row ends at y = 110 and the pattern at 260, so (400, 250) lies in the remnant.
    EXPECT_EQ(image.GetRed(400, 250), 192);  // the remnant below the row
    EXPECT_EQ(image.GetGreen(515, 265), 0);  // outside the rectangle nothing
}

// A report page is drawn at its printer's resolution and shown smaller: the
// outlines stay at least one pixel of the device wide.
TEST(PatternOutlineTest, AtLeastOneDevicePixelWideAtEveryScale) {
    struct Case {
        double deviceScale;
        int width;
    };
    // The width is one divided by the scale, rounded up: 1 / 0.096 = 10.4 gives 11 and 1 / 0.16 =
    // 6.25 gives 7. Large scales stop at 1, and so do zero and negative ones, where the division
    // has no useful result.
    const Case cases[] = {{0.096, 11},  // 60 % of a 600 dpi page on a 96 dpi screen
                          {0.16, 7},    // 100 %
                          {0.5, 2},  {1, 1}, {6.25, 1}, {0, 1}, {-0.5, 1}};
    for (const auto& c : cases) EXPECT_EQ(outlineWidth(c.deviceScale), c.width) << c.deviceScale;
    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    dc.SetUserScale(0.25, 0.25);
    // The pen takes the scale from the device context: 4 units at 0.25 make one device pixel.
    EXPECT_EQ(outlinePen(dc).GetWidth(), 4);
    EXPECT_EQ(outlinePen(dc).GetColour(), *wxBLACK);
}

TEST_F(PatternViewTest, APartIsTakenOutAndPlacedAgainWithTheRealMouse) {
    const auto pattern = rowOfTwo();
    show(pattern);
    const double area = pattern->partsArea();
    wx::testing::focusAndYield(canvas);
    wx::testing::pressMouseOn(canvas, wxPoint(200, 50));
    // Simulated input arrives through the event loop, so the state is polled instead of checked
    // straight after the press.
    ASSERT_TRUE(waitUntil([&] { return view->isEditing(); }));
    EXPECT_EQ(pattern->partsArea(), 0);

    const auto* place = candidate(cutting::HS, 2);
    ASSERT_NE(place, nullptr);
    const wxPoint target = pointOf(*place);
    wxUIActionSimulator().MouseMove(canvas->ClientToScreen(target));
    EXPECT_TRUE(waitUntil([&] {
        // Looked up anew at each poll: views are rebuilt at a paint, so a pointer kept from
        // earlier might be stale, and null just means to go on waiting.
        const auto* shown = candidate(cutting::HS, 2);
        return shown && shown->selected;
    }));
    wx::testing::releaseMouseAt(canvas->ClientToScreen(target));
    ASSERT_TRUE(waitUntil([&] { return !view->isEditing(); }));
    EXPECT_NEAR(pattern->partsArea(), area, 1e-12);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(editsEnded, 1);
}

}  // namespace
}  // namespace qz::Tavrin
