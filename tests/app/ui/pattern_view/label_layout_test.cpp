/*
 * Checks how a label's rows are joined, fitted into a box and turned into positioned runs of text.
 * Fitting weighs the unmerged, merged and turned layouts by their overflow, and its result, the
 * rows with a turned flag, is what placement takes along with a box and an alignment. A strip
 * crossed by cuts gets that box and alignment from stripLabelBox. FixedMeasurer makes the widths
 * and heights plain multiples of the character count, so the expected pixels can be worked out by
 * hand.
 */
#include "app/ui/pattern_view/label_layout.h"

#include <gtest/gtest.h>

#include "app/ui/pattern_view/fixed_measurer.h"

namespace qz::Tavrin {
namespace {

using testing::FixedMeasurer;
using testing::labelOf;
using testing::textOf;

TEST(LabelLayoutTest, MergingJoinsTheNarrowestPairFirstOnTies) {
    struct Case {
        const char* name;
        std::initializer_list<const wchar_t*> rows;
        const wchar_t* merged;
    };
    // In the third case the rows are 40, 10 and 10 wide, so B and C make the narrowest pair and
    // the wide row is left alone. One call makes one join: three equal rows become two, not one.
    const Case cases[] = {
        {"one row is never merged", {L"ABC"}, L"ABC"},
        {"two rows", {L"AB", L"CD"}, L"AB, CD"},
        {"the narrowest pair", {L"AAAA", L"B", L"C"}, L"AAAA|B, C"},
        {"ties: the first pair", {L"A", L"B", L"C"}, L"A, B|C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Label label = labelOf(c.rows);
        FixedMeasurer measurer;
        mergeNarrowestLines(label, measurer);
        EXPECT_EQ(textOf(label), c.merged);
    }
}

TEST(LabelLayoutTest, TheJoiningCommaTakesTheFontOfTheRowsLastRun) {
    FixedMeasurer measurer;
    Label label{{makeLabelLine(measurer, L"Полка", LabelFont::labels),
                 makeLabelLine(measurer, L"[600x400]", LabelFont::dimensions)},
                {makeLabelLine(measurer, L"П-1", LabelFont::labels)}};
    // The comma follows a run in the dimensions font, so its two characters measure 2 x 8 = 16,
    // although the row being appended is in the labels font. The joined row is as high as its
    // tallest run, 12 rather than 10.
    mergeNarrowestLines(label, measurer);
    ASSERT_EQ(label.size(), 1u);
    ASSERT_EQ(label[0].size(), 4u);
    EXPECT_EQ(label[0][2].text, L", ");
    EXPECT_EQ(label[0][2].font, LabelFont::dimensions);
    EXPECT_EQ(label[0][2].width, 16);
    EXPECT_EQ(rowWidth(label[0]), 50 + 72 + 16 + 30);
    EXPECT_EQ(rowHeight(label[0]), 12);
}

TEST(LabelLayoutTest, FittingTriesUnmergedThenMergedThenTurnedAndKeepsTheLeastOverflow) {
    // Rows are 10 pixels a character and 12 high; a layout fits with 4 to spare.
    struct Case {
        const char* name;
        std::initializer_list<const wchar_t*> rows;
        wxRect box;
        const wchar_t* drawn;
        bool turned;
    };
    // The fourth to last case, turned and merged, has 16 x 196 to use: two turned rows are 24
    // across and overflow by 8, while the single row "AB, CD" is 60 long and 12 across and fits.
    // In the 50 x 20 box nothing fits: unmerged overflows by 8, merged by 34 and turned by 24, so
    // the unmerged rows stay. ABCDE in 10 x 10 overflows by 44 + 6 = 50 either way round, and the
    // tie goes to the horizontal layout.
    const Case cases[] = {
        {"unmerged fits", {L"AB", L"CD"}, {0, 0, 100, 100}, L"AB|CD", false},
        {"merged once fits a low box", {L"AB", L"CD"}, {0, 0, 100, 20}, L"AB, CD", false},
        {"merged twice", {L"A", L"B", L"C"}, {0, 0, 100, 20}, L"A, B, C", false},
        {"turned in a tall narrow box", {L"ABCDEF"}, {0, 0, 20, 200}, L"ABCDEF", true},
        {"turned and merged", {L"AB", L"CD"}, {0, 0, 20, 200}, L"AB, CD", true},
        {"nothing fits: least overflow, unmerged", {L"AAAA", L"BB"}, {0, 0, 50, 20}, L"AAAA|BB", false},
        {"nothing fits: least overflow, turned", {L"ABCDEFGHIJ"}, {0, 0, 30, 60}, L"ABCDEFGHIJ", true},
        {"equal overflow: horizontal before turned", {L"ABCDE"}, {0, 0, 10, 10}, L"ABCDE", false},
        {"empty label", {}, {0, 0, 10, 10}, L"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixedMeasurer measurer;
        const FittedLabel fitted = fitLabel(labelOf(c.rows), c.box, measurer);
        EXPECT_EQ(textOf(fitted.label), c.drawn);
        EXPECT_EQ(fitted.turned, c.turned);
    }
}

TEST(LabelLayoutTest, ScoresCountTheOverflowInBothDirections) {
    // The last two arguments are the whole box, and the score itself keeps 4 pixels free in each
    // direction: 44 x 16 leaves 40 x 12. Zero means a fit and a lower score a worse one, so 50 x
    // 20 scores -(50 - 40) - (20 - 12) = -18.
    EXPECT_EQ(layoutScore(40, 12, 44, 16), 0);
    EXPECT_EQ(layoutScore(41, 12, 44, 16), -1);
    EXPECT_EQ(layoutScore(50, 20, 44, 16), -10 - 8);
}

TEST(LabelLayoutTest, HorizontalRowsAreCentredAndRunsAdvanceByTheirWidthAndAFifth) {
    FixedMeasurer measurer;
    // Row 1: "AB" (20 x 12) then "[1x2]" (40 x 10); row 2: "CDEF" (40 x 12).
    Label label{{makeLabelLine(measurer, L"AB", LabelFont::labels),
                 makeLabelLine(measurer, L"[1x2]", LabelFont::dimensions)},
                {makeLabelLine(measurer, L"CDEF", LabelFont::labels)}};
    const auto runs = placeLabel({label, false}, {10, 20, 100, 50}, LabelAlignment::centred);
    ASSERT_EQ(runs.size(), 3u);
    // Label height 24: y = (40 + 50 - 24 - 1) / 2 = 32. Row 1 width 60: x = (20 + 100 - 60 - 1) / 2 = 29.
    EXPECT_EQ(runs[0].x, 29);
    EXPECT_EQ(runs[0].y, 32);
    // The second run stands on the same bottom line, 1.05 x 20 further.
    EXPECT_EQ(runs[1].x, 29 + 21);
    EXPECT_EQ(runs[1].y, 32 + 12 - 10);
    // Rows are centred one by one: the second is 40 wide and starts at x = 39, not at the first
    // row's 29. Its y is the first row's 32 plus that row's height of 12.
    EXPECT_EQ(runs[2].x, (20 + 100 - 40 - 1) / 2);
    EXPECT_EQ(runs[2].y, 44);
    for (const auto& run : runs) EXPECT_EQ(run.angle, 0);

    const auto left = placeLabel({label, false}, {10, 20, 100, 50}, LabelAlignment::left);
    // Left alignment starts 3 pixels inside the box. Right alignment leaves 4 after the plain row
    // width of 60, which does not count the extra pixel the second run is advanced by.
    EXPECT_EQ(left[0].x, 13);
    const auto right = placeLabel({label, false}, {10, 20, 100, 50}, LabelAlignment::right);
    EXPECT_EQ(right[0].x, 10 + 100 - 60 - 4);
}

TEST(LabelLayoutTest, TurnedRowsReadUpwardsRightAligned) {
    FixedMeasurer measurer;
    Label label{{makeLabelLine(measurer, L"AB", LabelFont::labels),
                 makeLabelLine(measurer, L"[1]", LabelFont::dimensions)}};
    // The text is rotated by 90 degrees, so a run starts at its lower end and y falls along the
    // row. The row width of 44 is therefore added in the formula for y, where the horizontal case
    // subtracts it from x.
    const auto runs = placeLabel({label, true}, {0, 0, 40, 200}, LabelAlignment::centred);
    ASSERT_EQ(runs.size(), 2u);
    // Label height 12: x = (40 - 12 - 1) / 2 = 13; row width 44: y = (200 + 44 - 1) / 2 = 121.
    EXPECT_EQ(runs[0].angle, 90);
    EXPECT_EQ(runs[0].x, 13);
    EXPECT_EQ(runs[0].y, 121);
    // The smaller run keeps the row's right side; the pen moves up by 1.05 x 20.
    EXPECT_EQ(runs[1].x, 13 + 12 - 10);
    EXPECT_EQ(runs[1].y, 121 - 21);
}

TEST(LabelLayoutTest, StripPositionsMoveTheLabelToTheLargerSide) {
    const wxRect element(0, 0, 101, 40);
    struct Case {
        const char* name;
        std::vector<int> positions;
        wxRect box;
        LabelAlignment alignment;
    };
    // The element covers columns 0 to 100, and cuts on its outer columns or outside it are
    // ignored. Otherwise the box stays 5 pixels clear of the cut: a cut at 50 gives columns 55 to
    // 100, which is 46 wide, and a cut at 80 gives 0 to 75, which is 76 wide. At 50 both sides are
    // equally large and the right one is taken. The text is aligned towards the cut.
    const Case cases[] = {
        {"no cut", {}, element, LabelAlignment::centred},
        {"on the left edge", {0}, element, LabelAlignment::centred},
        {"on the last pixel column", {100}, element, LabelAlignment::centred},
        {"beyond the element", {-5, 300}, element, LabelAlignment::centred},
        {"in the middle: right side, left-aligned", {50}, {55, 0, 46, 40}, LabelAlignment::left},
        {"near the right: left side, right-aligned", {80}, {0, 0, 76, 40}, LabelAlignment::right},
        {"near the left: right side", {10}, {15, 0, 86, 40}, LabelAlignment::left},
        {"two cuts apply in turn", {80, 10}, {15, 0, 86, 40}, LabelAlignment::left},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LabelBox box = stripLabelBox(element, c.positions);
        EXPECT_EQ(box.box, c.box);
        EXPECT_EQ(box.alignment, c.alignment);
    }
}

}  // namespace
}  // namespace qz::Tavrin
