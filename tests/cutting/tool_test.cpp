/*
 * Checks the default machine, its copies, the switching of cut types and the geometry of trimming.
 * A tool holds a trimming scheme and up to four cut type schemes that point back to it through
 * weak pointers, and much of the checking is that those pointers lead to the right tool. Trimming
 * is tested apart from any tool, on a plain stock sheet.
 */
#include <gtest/gtest.h>

#include "cutting/cut_type.h"
#include "cutting/not_applicable.h"
#include "fixtures.h"

namespace qz::cutting::testing {
namespace {

TEST(ToolTest, CreateGivesTheUsualMachine) {
    auto tool = Tool::create();
    EXPECT_EQ(tool->getName(), L"Не определено");
    EXPECT_DOUBLE_EQ(tool->getSawThickness(), 0.005);
    EXPECT_DOUBLE_EQ(tool->getMinCutWidth(), 0.015);
    EXPECT_EQ(tool->getMaxCutLevel(), 2);
    EXPECT_DOUBLE_EQ(tool->getMaxCutLength(), 5.0);
    // One sum stands for four checks: widths that aren't negative add up to 0 just when each of
    // them is 0.
    EXPECT_EQ(tool->trimOperation->leftEdgeWidth + tool->trimOperation->topEdgeWidth +
                  tool->trimOperation->rightEdgeWidth + tool->trimOperation->bottomEdgeWidth,
              0);
    ASSERT_EQ(tool->operationSchemes().size(), 4u);
    // The type code doubles as the position in the list. That holds while all four types are on;
    // with one removed, later types move up, as the enabling test below shows.
    for (int code = HS; code <= CVS; ++code) {
        EXPECT_EQ(tool->operationSchemes()[code]->typeTag, code);
        EXPECT_EQ(tool->operationSchemes()[code]->tool.lock(), tool);
    }
    EXPECT_EQ(tool->trimOperation->tool.lock(), tool);
    EXPECT_EQ(tool->thisWP.lock(), tool);
}

TEST(ToolTest, CloneCopiesValuesAndCutTypesWithSchemesOfItsOwn) {
    auto tool = Tool::create();
    tool->setName(L"Раскроечный центр");
    tool->setSawThickness(0.0032);
    // Set through the field while the other three go through setters; the copy is then read both
    // ways, so field and accessor have to agree.
    tool->trimOperation->topEdgeWidth = 0.01;
    tool->trimOperation->setLeftEdgeWidth(0.02);
    tool->trimOperation->setRightEdgeWidth(0.03);
    tool->trimOperation->setBottomEdgeWidth(0.04);
    tool->enableCvsOperation(false);
    tool->setId(6);
    const auto originalVs = tool->vsOperation;

    auto copy = tool->clone();
    // The id isn't copied: 6 on the source becomes 0 on the copy.
    EXPECT_EQ(copy->peekId(), 0);
    EXPECT_EQ(copy->getName(), L"Раскроечный центр");
    EXPECT_DOUBLE_EQ(copy->getSawThickness(), 0.0032);
    EXPECT_DOUBLE_EQ(copy->trimOperation->topEdgeWidth, 0.01);
    EXPECT_DOUBLE_EQ(copy->trimOperation->getTopEdgeWidth(), 0.01);
    EXPECT_DOUBLE_EQ(copy->trimOperation->getLeftEdgeWidth(), 0.02);
    EXPECT_DOUBLE_EQ(copy->trimOperation->getRightEdgeWidth(), 0.03);
    EXPECT_DOUBLE_EQ(copy->trimOperation->getBottomEdgeWidth(), 0.04);
    EXPECT_FALSE(copy->hasCvsOperation());
    EXPECT_NE(copy->vsOperation, originalVs);
    EXPECT_EQ(copy->vsOperation->tool.lock(), copy);
    EXPECT_EQ(copy->trimOperation->tool.lock(), copy);
    // Copying must leave the source alone: it keeps its own scheme, which still points to it and
    // not to the copy.
    EXPECT_EQ(tool->vsOperation, originalVs);
    EXPECT_EQ(originalVs->tool.lock(), tool);
}

TEST(ToolTest, EnablingKeepsAPresentSchemeAndDisablingRemovesIt) {
    auto tool = Tool::create();
    const auto chs = tool->chsOperation;
    tool->enableChsOperation(true);
    // Enabling a type that is already on must keep the same object, so settings made on it aren't
    // lost.
    EXPECT_EQ(tool->chsOperation, chs);
    tool->enableChsOperation(false);
    EXPECT_FALSE(tool->hasChsOperation());
    std::vector<std::int32_t> codes;
    for (const auto& scheme : tool->operationSchemes()) codes.push_back(scheme->typeTag);
    EXPECT_EQ(codes, (std::vector<std::int32_t>{HS, VS, CVS}));
    tool->enableChsOperation(true);
    EXPECT_NE(tool->chsOperation, nullptr);
    // A scheme made anew after removal needs its back pointer set again, as at creation.
    EXPECT_EQ(tool->chsOperation->tool.lock(), tool);
}

TEST(TrimTest, RemainderAndCutLength) {
    struct Case {
        const char* name;
        double left, top, right, bottom;
        double width, height, cutLength;
    };
    // The expected cut length adds, for each trimmed edge, the side of the sheet less that edge's
    // width: top only gives 2.0 - 0.02 = 1.98. An edge of width 0 adds nothing. The saw thickness
    // doesn't reduce the remainder, so 0.01 all round leaves 2.0 - 0.02 = 1.98 by 0.98.
    const Case cases[] = {
        {"0.01 all round", 0.01, 0.01, 0.01, 0.01, 1.98, 0.98, 0.99 + 1.99 + 0.99 + 1.99},
        {"no trim", 0, 0, 0, 0, 2.0, 1.0, 0},
        {"top only", 0, 0.02, 0, 0, 2.0, 0.98, 1.98},
        {"half a tolerance too much", 1.0, 0, 1.0 + 0.0000025, 0, -0.0000025, 1.0, (1.0 - 1.0) + (1.0 - 1.0000025)},
    };
    auto stock = sheet(2.0, 1.0, false, false);
    for (const auto& c : cases) {
        TrimOperation trim(stock, 0.004, c.left, c.top, c.right, c.bottom);
        EXPECT_NEAR(trim.result->width, c.width, 1e-12) << c.name;
        EXPECT_NEAR(trim.result->height, c.height, 1e-12) << c.name;
        // Both marks are expected even in the case where nothing is trimmed.
        EXPECT_TRUE(trim.result->rightEdge && trim.result->bottomEdge) << c.name;
        EXPECT_NEAR(trim.cutLength(), c.cutLength, 1e-12) << c.name;
    }
    // Here the edges exceed the width by 0.00001 and are refused, while the last row above, over
    // by 0.0000025, is still accepted with a slightly negative remainder.
    EXPECT_THROW(TrimOperation(stock, 0, 1.0, 0, 1.00001, 0), not_applicable);
    EXPECT_THROW(TrimOperation(stock, 0, 0, 0.6, 0, 0.6), not_applicable);
}

}  // namespace
}  // namespace qz::cutting::testing
