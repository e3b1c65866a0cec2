/*
 * Checks how a tree of cuts is projected onto a pixel rectangle. The layout walks the tree from
 * the root and gathers three lists: placed parts, free leaves as remnants, and the nodes
 * themselves, whose orders are part of what is checked. The rectangles are compared exactly, so
 * rounding must leave no gap between neighbouring pieces. Input without a size must give an empty
 * result.
 */
#include "app/ui/pattern_view/pattern_layout.h"

#include <gtest/gtest.h>

#include "app/core/cut_map/pattern_fixtures.h"

namespace qz::Tavrin {
namespace {

using namespace testing;

TEST(PatternLayoutTest, PiecesOfAStripTileItExactly) {
    // The borders are rounded from the strip's start, not by adding up a rounded width: 100 / 3
    // puts them at 0, 33, 66 and 100, so the last piece is 34 wide and ends with the strip. The
    // last argument divides the height instead of the width.
    const wxRect strip(10, 20, 100, 40);
    EXPECT_EQ(stripPiece(strip, 3, 0, false), wxRect(10, 20, 33, 40));
    EXPECT_EQ(stripPiece(strip, 3, 1, false), wxRect(43, 20, 33, 40));
    EXPECT_EQ(stripPiece(strip, 3, 2, false), wxRect(76, 20, 34, 40));
    EXPECT_EQ(stripPiece(strip, 3, 2, false).GetRight(), strip.GetRight());
    EXPECT_EQ(stripPiece({0, 0, 40, 100}, 3, 2, true), wxRect(0, 66, 40, 34));
}

//  +-----------+-------+     root: HS, 2 parts A (300 x 200) in a row
//  | A   | A   |  rt   |     on a 1000 x 500 sheet, no kerf;
//  +-----+-----+-------+     lb: VS, 1 part B (200 x 100)
//  | B |    lb.rt      |
//  +---+               |
//  |lb.lb|             |
//  +-------------------+
TEST(PatternLayoutTest, PartsComeBeforeTheFirstChildWhoseSubtreeComesBeforeTheSecond) {
    auto pattern = emptyPattern(1.0, 0.5);
    auto root = pattern->rootNode;
    cut(pattern, root, cutting::HS, partOf(L"A", L"", 0.3, 0.2), 2);
    cut(pattern, root->lbNode, cutting::VS, partOf(L"B", L"", 0.2, 0.1), 1);

    // The 1000 x 500 rectangle gives one pixel a millimetre, so the expected rectangles read
    // directly as sizes on the sheet.
    const PatternLayout layout = layoutPattern(root, {0, 0, 1000, 500});
    ASSERT_EQ(layout.parts.size(), 3u);
    EXPECT_EQ(layout.parts[0].rect, wxRect(0, 0, 300, 200));
    EXPECT_EQ(layout.parts[1].rect, wxRect(300, 0, 300, 200));
    EXPECT_EQ(layout.parts[1].index, 1);
    EXPECT_EQ(layout.parts[2].node, root->lbNode);
    EXPECT_EQ(layout.parts[2].rect, wxRect(0, 200, 200, 100));

    ASSERT_EQ(layout.sheets.size(), 3u);
    EXPECT_EQ(layout.sheets[0].node, root->lbNode->lbNode);
    EXPECT_EQ(layout.sheets[0].rect, wxRect(0, 300, 200, 200));  // VS: as wide as the block
    EXPECT_EQ(layout.sheets[1].node, root->lbNode->rtNode);
    EXPECT_EQ(layout.sheets[1].rect, wxRect(200, 200, 800, 300));
    EXPECT_EQ(layout.sheets[2].node, root->rtNode);
    EXPECT_EQ(layout.sheets[2].rect, wxRect(600, 0, 400, 200));  // HS: as high as the block

    // Nodes come children first, with the lb subtree before rt and the root last, whereas a node's
    // own parts precede those of its children. Leaves are listed here as well as among the
    // remnants.
    const std::vector<std::shared_ptr<cutting::PatternNode>> nodeOrder{
        root->lbNode->lbNode, root->lbNode->rtNode, root->lbNode, root->rtNode, root};
    ASSERT_EQ(layout.nodes.size(), nodeOrder.size());
    for (std::size_t i = 0; i < nodeOrder.size(); ++i) EXPECT_EQ(layout.nodes[i].node, nodeOrder[i]) << i;
    EXPECT_EQ(layout.nodes.back().rect, wxRect(0, 0, 1000, 500));
}

TEST(PatternLayoutTest, ASingleLeafIsOneRemnantOverTheRectangle) {
    auto pattern = emptyPattern(2.0, 1.0);
    const PatternLayout layout = layoutPattern(pattern->rootNode, {10, 10, 400, 200});
    ASSERT_EQ(layout.sheets.size(), 1u);
    EXPECT_EQ(layout.sheets[0].rect, wxRect(10, 10, 400, 200));
    EXPECT_TRUE(layout.parts.empty());
    EXPECT_EQ(layout.nodes.size(), 1u);
}

TEST(PatternLayoutTest, NothingIsLaidOutWithoutSizeAndNothingIsDividedByIt) {
    auto pattern = emptyPattern(1.0, 0.5);
    EXPECT_TRUE(layoutPattern(pattern->rootNode, {10, 10, 0, 100}).nodes.empty());
    EXPECT_TRUE(layoutPattern(pattern->rootNode, {10, 10, -20, -20}).nodes.empty());
    EXPECT_TRUE(layoutPattern(nullptr, {0, 0, 100, 100}).nodes.empty());

    // Here the target rectangle is fine and it is the root sheet's zero width that would end up as
    // the divisor.
    pattern->rootNode->sheet = std::make_shared<cutting::Sheet>(true, true, L"", 0.0, 0.5);
    EXPECT_TRUE(layoutPattern(pattern->rootNode, {0, 0, 100, 100}).nodes.empty());

    // A cut whose divided sheet has no size gives an empty block, not a division by zero.
    auto cutPattern = emptyPattern(1.0, 0.5);
    // The cut must come first, since it gives the root the operation whose sheet is then replaced.
    // The root's own sheet keeps its size, so this reaches the division by the operation's sheet,
    // which the check above does not.
    cut(cutPattern, cutPattern->rootNode, cutting::HS, partOf(L"A", L"", 0.3, 0.2), 1);
    cutPattern->rootNode->operation->sheet = std::make_shared<cutting::Sheet>(true, true, L"", 0.0, 0.0);
    EXPECT_EQ(partStrip(*cutPattern->rootNode, {0, 0, 100, 100}), wxRect(0, 0, 0, 0));
}

}  // namespace
}  // namespace qz::Tavrin
