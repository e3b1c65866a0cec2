// The window-free parts of the report page and its tags: the band and pen
// arithmetic of the pictures, the tag attributes and the zoom texts.
#include <gtest/gtest.h>

#include "app/core/reports/edge_pens.h"
#include "app/core/reports/pattern_bands.h"
#include "app/core/reports/report_zoom.h"
#include "app/core/reports/tag_attributes.h"
#include "app/ui/reports/edges_cell.h"
#include "pvn/fixtures.h"
#include "tools/property_registry.h"

namespace qz::Tavrin {
namespace {

TEST(PatternBandsTest, ALongSheetIsDrawnInBandsOrStretchedOnce) {
    // A 3000 × 500 mm sheet in a 600 × 600 box: 200 pixels per metre fit
    // its width, six times that its height.
    //   without autoscale: two bands, each the sheet at twice the fitting scale,
    //   the second shifted a box width left and half a box lower;
    //   with autoscale: one drawing stretched six times in height.
    const std::vector<BandRect> bands = {{10, 20, 1197, 280}, {10 - 600, 20 + 300, 1197, 280}};
    EXPECT_EQ(patternBands(10, 20, 600, 600, 3.0, 0.5, false), bands);
    const std::vector<BandRect> stretched = {{10, 20, 597, 597}};
    EXPECT_EQ(patternBands(10, 20, 600, 600, 3.0, 0.5, true), stretched);
    // Turned: a tall sheet in a wide box bands across.
    const std::vector<BandRect> across = {{0, 0, 280, 1197}, {300, -600, 280, 1197}};
    EXPECT_EQ(patternBands(0, 0, 600, 600, 0.5, 3.0, false), across);
}

TEST(PatternBandsTest, ASheetOfTheBoxsShapeIsOneDrawing) {
    const std::vector<BandRect> one = {{0, 0, 597, 397}};
    EXPECT_EQ(patternBands(0, 0, 600, 400, 3.0, 2.0, false), one);
}

TEST(PatternBandsTest, NothingWithoutAreaAndNoEndlessBands) {
    struct Case {
        const char* name;
        int width, height;
        double sheetWidth, sheetHeight;
    };
    const Case empty[] = {
        {"box of zero height (ratio 0)", 600, 0, 3.0, 0.5},
        {"box of negative height (ratio below 0)", 600, -450, 3.0, 0.5},
        {"box of zero width", 0, 600, 3.0, 0.5},
        {"sheet of zero width", 600, 600, 0.0, 0.5},
        {"sheet of zero height", 600, 600, 3.0, 0.0},
        {"sheet of no size at all", 600, 600, 0.0, 0.0},
        {"box too small for any band", 1, 1, 3.0, 0.5},
    };
    for (const auto& c : empty) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(patternBands(0, 0, c.width, c.height, c.sheetWidth, c.sheetHeight, false).empty());
        EXPECT_TRUE(patternBands(0, 0, c.width, c.height, c.sheetWidth, c.sheetHeight, true).empty());
    }
    // A hair-thin strip would ask for thousands of bands: capped, and each still has height.
    const auto thin = patternBands(0, 0, 6000, 6000, 3.0, 0.00001, false);
    ASSERT_EQ(thin.size(), static_cast<std::size_t>(maxPatternBands));
    for (const auto& band : thin) EXPECT_GT(band.height, 0);
}

TEST(EdgePensTest, EachNameKeepsItsStepInItsContext) {
    EdgePenTable pens;
    using S = EdgeLineStyle;
    // A, B, A, C: solid 2, long dash 2, solid 2, dot 2, at scale 1.5.
    EXPECT_EQ(pens.penFor(L"one", L"A", 1.5), (EdgePen{S::solid, 3, true}));
    EXPECT_EQ(pens.penFor(L"one", L"B", 1.5), (EdgePen{S::longDash, 3, true}));
    EXPECT_EQ(pens.penFor(L"one", L"A", 1.5), (EdgePen{S::solid, 3, true}));
    EXPECT_EQ(pens.penFor(L"one", L"C", 1.5), (EdgePen{S::dot, 3, true}));
    // Another context starts again.
    EXPECT_EQ(pens.penFor(L"two", L"C", 1), (EdgePen{S::solid, 2, true}));
    // The empty context is the one named "empty".
    EXPECT_EQ(pens.penFor(L"", L"X", 1), (EdgePen{S::solid, 2, true}));
    EXPECT_EQ(pens.penFor(L"empty", L"Y", 1), (EdgePen{S::longDash, 2, true}));
    EXPECT_EQ(pens.penFor(L"empty", L"X", 1), (EdgePen{S::solid, 2, true}));
    // No edge: light grey, 1 pixel, at every scale; "null" is a name like any other.
    EXPECT_EQ(pens.penFor(L"one", L"", 4), (EdgePen{S::solid, 1, false}));
    EXPECT_EQ(pens.penFor(L"one", L"NULL", 4), (EdgePen{S::solid, 1, false}));
    EXPECT_EQ(pens.penFor(L"one", L"null", 1), (EdgePen{S::solid, 4, true}));
    // Steps 5 and 6, then the seventh name takes step 1 again.
    EXPECT_EQ(pens.penFor(L"one", L"E", 1), (EdgePen{S::longDash, 4, true}));
    EXPECT_EQ(pens.penFor(L"one", L"F", 1), (EdgePen{S::dot, 4, true}));
    EXPECT_EQ(pens.penFor(L"one", L"G", 1), (EdgePen{S::solid, 2, true}));
}

TEST(EdgePensTest, TheWidthFollowsEachRenderingsScale) {
    // First met on the screen, then printed at six times its pixels: the
    // printout draws six times wider, not with the screen's width.
    EdgePenTable pens;
    EXPECT_EQ(pens.penFor(L"c", L"Кромка ПВХ 2 мм", 1).width, 2);
    EXPECT_EQ(pens.penFor(L"c", L"Кромка ПВХ 2 мм", 6.25).width, 12);
    EXPECT_EQ(pens.penFor(L"c", L"Кромка ПВХ 2 мм", 1).width, 2);
}

TEST(TagAttributesTest, RatioAndKeyAreReadAsTheTagsWriteThem) {
    struct RatioCase {
        const wchar_t* text;
        int expected;
    };
    const RatioCase ratios[] = {
        {L"50", 50}, {L"50%", 50}, {L"0", 0}, {L"-20", -20}, {L"abc", 75}, {L"", 75}, {L"%", 75},
        {L"0x10", 16},
    };
    for (const auto& c : ratios) {
        SCOPED_TRACE(tools::toNarrow(c.text));
        EXPECT_EQ(ratioOf(c.text, defaultPatternRatio), c.expected);
    }
    EXPECT_EQ(patternKeyOf(L"125"), 125);
    EXPECT_EQ(patternKeyOf(L"12abc"), 12);
    EXPECT_EQ(patternKeyOf(L"abc"), 0);
    EXPECT_EQ(patternKeyOf(L"99999999999999"), 0);
    // A cell's height for a width: none for a ratio of 0 or below.
    EXPECT_EQ(cellHeightFor(400, 0.75), 300);
    EXPECT_EQ(cellHeightFor(400, 0), 0);
    EXPECT_EQ(cellHeightFor(400, -0.5), 0);
}

TEST(ReportZoomTest, TypedTextsAndTheStoredZoom) {
    pvn::testing::setUpModel();  // an empty settings registry
    struct Case {
        const wchar_t* text;
        std::optional<int> zoom;
        bool inRange;
    };
    const Case cases[] = {
        {L"150", 150, true}, {L"150%", 150, true}, {L"10", 10, true},  {L"200%", 200, true},
        {L"5", 5, false},    {L"201", 201, false}, {L"abc", {}, false}, {L"", {}, false},
        {L"%", {}, false},   {L"15%%", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(tools::toNarrow(c.text));
        const auto zoom = zoomOfText(c.text);
        EXPECT_EQ(zoom, c.zoom);
        EXPECT_EQ(zoom && isZoomInRange(*zoom), c.inRange);
    }
    EXPECT_EQ(zoomLabel(150), L"150%");
    EXPECT_EQ(pageLabel(2), L"#2");

    const std::wstring label = L"Карты раскроя (проверка зума)";
    EXPECT_EQ(storedZoom(label), 60);
    storeZoom(label, 150);
    EXPECT_EQ(tools::PropertyRegistry::instance().valueAt(label + L"/zoom"), L"150");
    EXPECT_EQ(storedZoom(label), 150);
    storeZoom(label, 500);  // only a hand edit of the file can give this
    EXPECT_EQ(storedZoom(label), 60);
}

}  // namespace
}  // namespace qz::Tavrin
