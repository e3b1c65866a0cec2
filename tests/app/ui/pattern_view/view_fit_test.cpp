/*
 * Checks the arithmetic that fits a sheet into a container, giving the canvas size and the
 * rectangle the pattern is drawn in, for wide and tall sheets with zoom and autoscaling, and for
 * input without size.
 */
#include "app/ui/pattern_view/view_fit.h"

#include <gtest/gtest.h>

namespace qz::Tavrin {
namespace {

TEST(ViewFitTest, ThePatternFillsTheContainerKeepingItsProportionsUnlessAutoscaled) {
    struct Case {
        const char* name;
        wxSize container;
        double sheetWidth;
        double sheetHeight;
        int zoom;
        bool autoscale;
        wxSize size;
    };
    // Zoom multiplies the fitted size; autoscaling then raises a side that is below the
    // container's to match it. The tall sheet at zoom 2 gives 200 x 800, and only its width is
    // raised, to 600; at 1800 x 600 nothing is left to raise.
    const Case cases[] = {
        // 600 / 3 = 200 px a metre across, 400 down: the width limits.
        {"wide sheet", {600, 400}, 3.0, 1.0, 1, false, {600, 200}},
        {"wide sheet, autoscaled", {600, 400}, 3.0, 1.0, 1, true, {600, 400}},
        {"wide sheet, zoom 3", {600, 400}, 3.0, 1.0, 3, false, {1800, 600}},
        {"wide sheet, zoom 3, autoscaled", {600, 400}, 3.0, 1.0, 3, true, {1800, 600}},
        // 600 px a metre across, 100 down: the height limits; ratio 6.
        {"tall sheet", {600, 400}, 1.0, 4.0, 1, false, {100, 400}},
        {"tall sheet, autoscaled", {600, 400}, 1.0, 4.0, 1, true, {600, 400}},
        {"tall sheet, zoom 2, autoscaled", {600, 400}, 1.0, 4.0, 2, true, {600, 800}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ViewFit fit = fitPatternView(c.container, c.sheetWidth, c.sheetHeight, c.zoom, c.autoscale);
        EXPECT_EQ(fit.size, c.size);
        // A margin of 10 pixels on every side: 600 x 200 leaves 580 x 180.
        EXPECT_EQ(fit.rect, wxRect(10, 10, c.size.x - 20, c.size.y - 20));
    }
}

TEST(ViewFitTest, AContainerOrSheetWithoutSizeGivesNothing) {
    for (const auto& fit : {fitPatternView({0, 400}, 3, 1, 1, true), fitPatternView({600, 400}, 0, 1, 1, true),
                            fitPatternView({600, 400}, 3, -1, 1, false)}) {
        EXPECT_EQ(fit.size, wxSize(0, 0));
        EXPECT_TRUE(fit.rect.IsEmpty());
    }
}

}  // namespace
}  // namespace qz::Tavrin
