/*
 * Checks how one cut operation divides a sheet and which part counts each of the four cut types
 * accepts. CutOperation is built directly to compare the pieces below and right of the block,
 * their edge flags and the cut length; the operation schemes of a machine then answer the same
 * questions through isFeasible, fitCount and maxFitCount. Both paths need the same kerf, or their
 * answers could not be compared. The last test covers the cut levels that bound how many changes
 * of cutting direction a pattern may use.
 */
#include <limits>

#include <gtest/gtest.h>

#include "cutting/cut_type.h"
#include "cutting/not_applicable.h"
#include "fixtures.h"
#include "tools/errors.h"

namespace qz::cutting::testing {
namespace {

struct Piece {
    double width, height;
    bool rightEdge, bottomEdge;
};

// Cuts on a 2.0 × 1.0 sheet with both edges finished and kerf 0.004.
TEST(CutOperationTest, GeometryOfTheFourTypes) {
    struct Case {
        const char* name;
        CutType type;
        double w, h;
        int n;
        Piece below, right;
        double cutLength;
    };
    // Each cut length sums the cuts between the parts and the cuts that free the block. CHS 2 has
    // a block 2 × 0.5 + 0.004 = 1.004 wide: one cut of 0.3 between the parts, one of 1.0 down the
    // whole sheet, and one of 1.004 under the block. CVS 2 turns this round, so its last cut runs
    // the full 2.0 width and the one beside the block is only 0.604 long.
    const Case cases[] = {
        // Row of three: lb 2.0 × (1.0 − 0.3 − k), rt (2.0 − 1.508 − k) × 0.3.
        {"HS 3", HS, 0.5, 0.3, 3, {2.0, 0.696, true, true}, {0.488, 0.3, true, true}, 2 * 0.3 + 0.3 + 2.0},
        {"VS 2", VS, 0.5, 0.3, 2, {0.5, 0.392, true, true}, {1.496, 1.0, true, true}, 0.5 + 1.0 + 0.5},
        {"CHS 2", CHS, 0.5, 0.3, 2, {1.004, 0.696, true, true}, {0.992, 1.0, true, true}, 0.3 + 1.0 + 1.004},
        {"CVS 2", CVS, 0.5, 0.3, 2, {2.0, 0.392, true, true}, {1.496, 0.604, true, true}, 0.5 + 0.604 + 2.0},
        // A block as high as the sheet: nothing below, and that cut does not count.
        {"VS full height", VS, 0.5, 0.498, 2, {0.5, 0.0, true, true}, {1.496, 1.0, true, true}, 0.5 + 1.0},
    };
    auto stock = sheet(2.0, 1.0);
    auto tool = machine(0.004);
    for (const auto& c : cases) {
        auto part = makePartScheme(L"", L"", false, c.w, c.h)->part();
        CutOperation cut(stock, c.type, part, c.n, 0.004);
        EXPECT_NEAR(cut.lbResult->width, c.below.width, 1e-12) << c.name;
        EXPECT_NEAR(cut.lbResult->height, c.below.height, 1e-12) << c.name;
        EXPECT_NEAR(cut.rtResult->width, c.right.width, 1e-12) << c.name;
        EXPECT_NEAR(cut.rtResult->height, c.right.height, 1e-12) << c.name;
        EXPECT_NEAR(cut.cutLength(), c.cutLength, 1e-12) << c.name;
    }
}

TEST(CutOperationTest, EdgeFlagsOfThePieces) {
    // Unfinished sides on the sheet show which flags the cuts set.
    auto stock = sheet(2.0, 1.0, false, false);
    auto part = makePartScheme(L"", L"", false, 0.5, 0.3)->part();
    // The full-width horizontal cut comes first, so it finishes the bottom of the piece right of
    // the row; the lower piece still ends at the sheet's own unfinished sides.
    CutOperation hs(stock, HS, part, 3, 0.004);
    EXPECT_FALSE(hs.lbResult->rightEdge);
    EXPECT_FALSE(hs.lbResult->bottomEdge);
    EXPECT_FALSE(hs.rtResult->rightEdge);
    EXPECT_TRUE(hs.rtResult->bottomEdge);
    // Here the vertical cut runs the full height and finishes the right side of the piece below
    // the stack, while the right piece keeps both unfinished sides of the sheet.
    CutOperation vs(stock, VS, part, 2, 0.004);
    EXPECT_TRUE(vs.lbResult->rightEdge);
    EXPECT_FALSE(vs.lbResult->bottomEdge);
    EXPECT_FALSE(vs.rtResult->rightEdge);
    EXPECT_FALSE(vs.rtResult->bottomEdge);
}

TEST(CutOperationTest, BlocksThatDoNotFitAreRefused) {
    auto stock = sheet(2.0, 1.0);
    auto part = makePartScheme(L"", L"", false, 0.5, 0.3)->part();
    struct Case {
        CutType type;
        int n;
        bool fits;
    };
    // HS 4 needs 4 × 0.5 + 3 × 0.004 = 2.012 of the 2.0 width. VS 3 needs 0.908 of the 1.0 height
    // and VS 4 needs 1.212. CHS and CVS refuse a single part although it would fit.
    const Case cases[] = {{HS, 1, true}, {VS, 1, true}, {CHS, 1, false}, {CVS, 1, false},
                          {HS, 4, false}, {VS, 3, true}, {VS, 4, false}};
    auto tool = machine(0.004);
    for (const auto& c : cases) {
        if (c.fits) {
            EXPECT_NO_THROW(CutOperation(stock, c.type, part, c.n, 0.004));
        } else {
            EXPECT_THROW(CutOperation(stock, c.type, part, c.n, 0.004), not_applicable);
        }
        // The scheme must agree with the constructor, so that a count it accepts can be cut
        // without an exception.
        EXPECT_EQ(tool->operationScheme(c.type)->isFeasible(*stock, *part, c.n), c.fits)
            << c.type << " × " << c.n;
    }
    EXPECT_THROW(ICutOperationType::byIndex(4), tools::assertion_failed);
}

TEST(CutOperationSchemeTest, FitCounts) {
    auto stock = sheet(2.0, 1.0);
    auto half = makePartScheme(L"", L"", false, 0.5, 0.3)->part();
    // 2.004 + s over 0.504: three, although four parts without kerf fill the width.
    EXPECT_EQ(CutOperationScheme::maxFitCount(HS, *stock, *half, 0.004), 3);
    EXPECT_EQ(CutOperationScheme::maxFitCount(HS, *stock, *half, 0), 4);
    // VS counts along the height: 1.004 / 0.304 is about 3.3, so three.
    EXPECT_EQ(CutOperationScheme::maxFitCount(VS, *stock, *half, 0.004), 3);

    // Parts of no size fit no count; tiny parts do not overflow it.
    auto nothing = makePartScheme(L"", L"", false, 0, 0)->part();
    // With no size and no kerf the divisor is 0, which has to give 0 and not an endless count.
    EXPECT_EQ(CutOperationScheme::maxFitCount(HS, *stock, *nothing, 0), 0);
    auto dust = makePartScheme(L"", L"", false, 1e-12, 1e-12)->part();
    EXPECT_EQ(CutOperationScheme::maxFitCount(HS, *stock, *dust, 0.0001), 20001);
    auto atom = makePartScheme(L"", L"", false, 1e-300, 1e-300)->part();
    auto tinyKerf = makePartScheme(L"", L"", false, 0.00002, 0.00002)->part();
    // The part adds nothing measurable to the kerf, and 2.00001 / 0.00001 alone is 200001; the
    // slack s accounts for one more.
    EXPECT_EQ(CutOperationScheme::maxFitCount(HS, *stock, *atom, 0.00001), 200002);
    EXPECT_GT(CutOperationScheme::maxFitCount(HS, *sheet(1e300, 1), *tinyKerf, 0), 0);
    // The quotient is about 5e304, far beyond a 32-bit integer, so the count has to be capped
    // before it is converted.
    EXPECT_EQ(CutOperationScheme::maxFitCount(HS, *sheet(1e300, 1), *tinyKerf, 0),
              std::numeric_limits<std::int32_t>::max());
}

TEST(CutOperationSchemeTest, StripAndCutLengthLimits) {
    struct Case {
        const char* name;
        double sheetWidth;
        bool rightEdge;
        double partWidth;
        double maxCutLength;
        CutType type;
        int n;
        bool feasible;
    };
    // Parts are as high as the sheet, so in the HS strip cases only the rest across the width
    // decides. A rest of 0 passes only if the sheet's side is already finished. A maximum cut
    // length of 0 means no limit. Under 1.5, HS is judged by the full 2.0 width, but CHS by its
    // row: 2 × 0.5 passes and 4 × 0.5 does not.
    const Case cases[] = {
        // 0.01 left across the width with a minimum strip of 0.015.
        {"narrow strip", 1.01, true, 0.5, 0, HS, 2, false},
        {"flush with finished side", 1.0, true, 0.5, 0, HS, 2, true},
        {"flush with unfinished side", 1.0, false, 0.5, 0, HS, 2, false},
        {"wide strip", 1.5, false, 0.5, 0, HS, 2, true},
        {"no limit", 2.0, true, 0.5, 0, HS, 1, true},
        {"HS longer than limit", 2.0, true, 0.5, 1.5, HS, 1, false},
        {"CVS longer than limit", 2.0, true, 0.5, 1.5, CVS, 2, false},
        {"CHS within limit", 2.0, true, 0.5, 1.5, CHS, 2, true},
        {"CHS row over limit", 2.0, true, 0.5, 1.5, CHS, 4, false},
    };
    for (const auto& c : cases) {
        auto tool = machine(0.0, 0.015, c.maxCutLength);
        auto stock = sheet(c.sheetWidth, 1.0, c.rightEdge, true);
        auto part = makePartScheme(L"", L"", false, c.partWidth, 1.0)->part();
        EXPECT_EQ(tool->operationScheme(c.type)->isFeasible(*stock, *part, c.n), c.feasible) << c.name;
    }

    // CHS rows of 0.5 wide parts with k = 0.004 under a 1.5 limit: (1.5 + 0.004) / 0.504 → 2.
    auto limited = machine(0.004, 0, 1.5);
    auto row = makePartScheme(L"", L"", false, 0.5, 0.3)->part();
    EXPECT_EQ(limited->chsOperation->fitCount(*sheet(2.0, 1.0), *row), 2);
    // The sheet-wide cut of 2.0 breaks the limit whatever the count, so no number of parts helps.
    EXPECT_EQ(limited->hsOperation->fitCount(*sheet(2.0, 1.0), *row), 0);
    EXPECT_EQ(machine(0.004)->hsOperation->fitCount(*sheet(2.0, 1.0), *row), 3);
}

TEST(CutOperationSchemeTest, FitCountTriesTheMostAndOneLessOnly) {
    // Four parts 0.24 wide in 1.0: 4 leaves 0.04 and 3 leaves 0.28, both
    // narrower than the 0.3 strip limit; 2 would do but is not tried.
    auto tool = machine(0.0, 0.3);
    auto part = makePartScheme(L"", L"", false, 0.24, 1.0)->part();
    auto stock = sheet(1.0, 1.0, false, true);
    EXPECT_EQ(tool->hsOperation->fitCount(*stock, *part), 0);
    // Two parts leave 0.52, enough for the strip, so a fitCount of 0 does not prove that every
    // smaller count is infeasible.
    EXPECT_TRUE(tool->hsOperation->isFeasible(*stock, *part, 2));
}

TEST(CutTypeTest, CutLevels) {
    struct Case {
        CutType type;
        int level, direction;
        int lb, rt, parts;
    };
    // A level is added whenever a cut turns against the direction of the one before; at the root
    // the first cut is free. CHS on a level-1 node made by a horizontal cut: the vertical cut
    // gives the right piece level 2, the horizontal cut under the row gives the lower piece 3, and
    // the vertical cuts between the parts give 4.
    const Case cases[] = {
        {HS, 0, rootDirection, 0, 1, 1},
        {VS, 0, rootDirection, 1, 0, 1},
        {CHS, 0, rootDirection, 1, 0, 2},
        {CVS, 0, rootDirection, 0, 1, 2},
        {HS, 1, byVerticalCut, 2, 3, 3},
        {VS, 1, byHorizontalCut, 3, 2, 3},
        {CHS, 1, byHorizontalCut, 3, 2, 4},
        {CVS, 1, byVerticalCut, 2, 3, 4},
    };
    for (const auto& c : cases) {
        const auto& type = ICutOperationType::byIndex(c.type);
        EXPECT_EQ(type.lbCutLevel(c.level, c.direction), c.lb) << c.type;
        EXPECT_EQ(type.rtCutLevel(c.level, c.direction), c.rt) << c.type;
        EXPECT_EQ(type.partCutLevel(c.level, c.direction), c.parts) << c.type;
    }
    // With two stages allowed, parts may be freed up to level 3: CHS on a
    // level-1 node made by a horizontal cut (level 4) is not.
    EXPECT_GT(ICutOperationType::byIndex(CHS).partCutLevel(1, byHorizontalCut), 2 + 1);
}

}  // namespace
}  // namespace qz::cutting::testing
