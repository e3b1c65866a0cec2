#include "app/ui/pattern_view/candidate_search.h"

#include <gtest/gtest.h>

#include <string>

#include "app/core/cut_map/pattern_fixtures.h"
#include "tools/errors.h"

namespace qz::Tavrin {
namespace {

using namespace testing;

const wchar_t* const typeNames[] = {L"HS", L"VS", L"CHS", L"CVS"};

// "lb HS2": the leaf it would replace, the cut type and the count, in order.
std::wstring describe(const Alternatives& found, const cutting::PatternNode& root) {
    std::wstring text;
    for (std::size_t i = 0; i < found.candidates.size(); ++i) {
        const auto& target = found.targets[i];
        const auto& operation = *found.candidates[i]->operation;
        if (!text.empty()) text += L" ";
        text += target == root.lbNode ? L"lb " : target == root.rtNode ? L"rt " : L"? ";
        text += typeNames[operation.typeTag] + std::to_wstring(operation.quantity);
    }
    return text;
}

//  +-----+-----------+   1000 x 500, no kerf; root: HS, one part A 300 x 200.
//  |  A  |    rt     |   lb (1000 x 300) is at cut level 0, rt (700 x 200) at 1;
//  +-----+-----------+   a part A placed on them cuts at these levels:
//  |       lb        |     lb: HS 1, VS 2, CHS 3, CVS 2;  rt: HS 3, VS 2, CHS 3, CVS 4
//  +-----------------+
TEST(CandidateSearchTest, EveryFreeLeafOffersEachCutTypeAndCountWithinTheLevelLimit) {
    struct Case {
        std::int32_t maxCutLevel;
        const wchar_t* offered;
    };
    const Case cases[] = {
        {2, L"lb HS1 lb HS2 lb HS3 lb VS1 lb CHS2 lb CHS3 rt HS1 rt HS2 rt VS1 rt CHS2"},
        {1, L"lb HS1 lb HS2 lb HS3 lb VS1 rt VS1"},
        {0, L"lb HS1 lb HS2 lb HS3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxCutLevel);
        auto pattern = emptyPattern(1.0, 0.5, 0, c.maxCutLevel);
        const auto part = partOf(L"A", L"", 0.3, 0.2);
        cut(pattern, pattern->rootNode, cutting::HS, part, 1);
        Alternatives found;
        collectPartAlternatives(*pattern->tool, pattern->rootNode, part, found);
        EXPECT_EQ(describe(found, *pattern->rootNode), c.offered);
        for (const auto& candidate : found.candidates) {
            EXPECT_NE(candidate, pattern->rootNode->lbNode);  // copies, not the leaves themselves
            EXPECT_NE(candidate, pattern->rootNode->rtNode);
        }
        EXPECT_TRUE(pattern->rootNode->lbNode->isLeaf());
    }
}

TEST(CandidateSearchTest, AMachineWithoutACutTypeOffersNoneOfIt) {
    auto pattern = emptyPattern(1.0, 0.5);
    pattern->tool->enableVsOperation(false);
    pattern->tool->enableChsOperation(false);
    pattern->tool->enableCvsOperation(false);
    const auto part = partOf(L"A", L"", 0.3, 0.2);
    Alternatives found;
    collectPartAlternatives(*pattern->tool, pattern->rootNode, part, found);
    ASSERT_EQ(found.candidates.size(), 3u);
    for (const auto& candidate : found.candidates) EXPECT_EQ(candidate->operation->typeTag, cutting::HS);
}

//  root: HS, one part A 500 x 300 on 1000 x 500: lb 1000 x 200, rt 500 x 300.
//  The subtree: one part B 200 x 150, and under it two parts C 100 x 100,
//  which need a leaf 250 high: only rt takes it.
TEST(CandidateSearchTest, ProbingOffersOnlyLeavesOnWhichTheWholeSubtreeIsRebuilt) {
    auto pattern = emptyPattern(1.0, 0.5);
    cut(pattern, pattern->rootNode, cutting::HS, partOf(L"A", L"", 0.5, 0.3), 1);

    auto subtree = std::make_shared<cutting::PatternNode>(
        std::make_shared<cutting::Sheet>(true, true, L"", 0.5, 0.3), 0, cutting::rootDirection);
    cut(pattern, subtree, cutting::HS, partOf(L"B", L"", 0.2, 0.15), 1);
    cut(pattern, subtree->lbNode, cutting::HS, partOf(L"C", L"", 0.1, 0.1), 2);

    Alternatives found;
    collectSubtreeAlternatives(*pattern, pattern->rootNode, *subtree, found);
    ASSERT_EQ(found.targets.size(), 1u);
    EXPECT_EQ(found.targets[0], pattern->rootNode->rtNode);
    EXPECT_NEAR(found.candidates[0]->partsArea(), subtree->partsArea(), 1e-12);
    // The leaves stay free until a candidate is applied.
    EXPECT_TRUE(pattern->rootNode->lbNode->isLeaf());
    EXPECT_TRUE(pattern->rootNode->rtNode->isLeaf());
}

TEST(CandidateSearchTest, TheLastPieceLiesAtTheStripsFarEnd) {
    EXPECT_EQ(lastPiece({0, 0, 100, 40}, 3, cutting::HS), wxRect(67, 0, 33, 40));
    EXPECT_EQ(lastPiece({0, 0, 100, 40}, 3, cutting::CHS), wxRect(67, 0, 33, 40));
    EXPECT_EQ(lastPiece({5, 10, 40, 90}, 2, cutting::VS), wxRect(5, 55, 40, 45));
    EXPECT_EQ(lastPiece({5, 10, 40, 90}, 2, cutting::CVS), wxRect(5, 55, 40, 45));
    EXPECT_THROW(lastPiece({0, 0, 10, 10}, 1, 4), tools::assertion_failed);
}

TEST(CandidateSearchTest, TheDiagonalSplitsAPieceBetweenTheCutTypes) {
    const wxRect piece(10, 20, 100, 50);
    struct Case {
        wxPoint point;
        bool upperRight;
    };
    const Case cases[] = {
        {{100, 22}, true},    // near the top-right corner
        {{12, 65}, false},    // near the bottom-left corner
        {{10, 20}, false},    // the top-left corner lies on the diagonal
        {{60, 45}, false},    // the middle lies on it too
        {{61, 45}, true},     // one pixel to the right
        {{109, 69}, true},    // the last pixel lies just above the diagonal
    };
    for (const auto& c : cases)
        EXPECT_EQ(inUpperRightTriangle(piece, c.point), c.upperRight) << c.point.x << "," << c.point.y;
    EXPECT_TRUE(ownsUpperRightTriangle(cutting::HS));
    EXPECT_TRUE(ownsUpperRightTriangle(cutting::CVS));
    EXPECT_FALSE(ownsUpperRightTriangle(cutting::VS));
    EXPECT_FALSE(ownsUpperRightTriangle(cutting::CHS));
}

}  // namespace
}  // namespace qz::Tavrin
