/*
 * Checks the pattern tree from single nodes up to whole patterns, with expected values worked out
 * by hand from small layouts. Cuts are applied to a node, which gives it an operation and two
 * children, lbNode and rtNode; the measures are then gathered over that tree. Further tests cover
 * replaying a tree on another sheet, cloning, and improveOnce, which reorders neighbouring strips.
 * The last tests damage a sound tree and expect the checker to name the fault.
 */
#include <gtest/gtest.h>

#include "cutting/cut_type.h"
#include "cutting/incomplete_pattern.h"
#include "cutting/not_applicable.h"
#include "cutting/pattern_validity.h"
#include "fixtures.h"

namespace qz::cutting::testing {
namespace {

// The leading :: is needed, because plain testing would find the enclosing qz::cutting::testing
// instead of GoogleTest. The members below are initialised before SetUp runs. Most expected
// numbers follow from the kerf of 0.004 and the 0.5 × 0.3 shelf.
class PatternTest : public ::testing::Test {
protected:
    void SetUp() override { registerClasses(); }

    std::shared_ptr<Tool> tool = machine(0.004);
    std::shared_ptr<PartScheme> shelf = makePartScheme(L"P-1", L"Полка", true, 0.5, 0.3);
};

// An uncut node counts its whole sheet as remaining area, 2.0 × 1.0, and everything that depends
// on a cut is zero or null.
TEST_F(PatternTest, LeafMeasures) {
    PatternNode leaf(sheet(2.0, 1.0), 0, rootDirection);
    EXPECT_EQ(leaf.partsArea(), 0);
    EXPECT_EQ(leaf.cutLength(), 0);
    EXPECT_DOUBLE_EQ(leaf.leavesArea(), 2.0);
    EXPECT_EQ(leaf.maxHeightOffset(), 0);
    EXPECT_EQ(leaf.maxWidthOffset(), 0);
    EXPECT_EQ(leaf.part(), nullptr);
    PartBatches batches;
    leaf.collectPartBatches(batches);
    EXPECT_TRUE(batches.empty());
}

TEST_F(PatternTest, NodeMeasuresOfOneCut) {
    auto root = std::make_shared<PatternNode>(sheet(2.0, 1.0), 0, rootDirection);
    // Three shelves with their kerfs take 3 × 0.504 = 1.512 of the width and 0.304 of the height.
    // That leaves 2.0 × 0.696 for lbNode and 0.488 × 0.3 for rtNode, which is the sum checked
    // below.
    root->applyOperation(tool->hsOperation, shelf->part(), 3);
    EXPECT_NEAR(root->partsArea(), 0.45, 1e-12);
    EXPECT_NEAR(root->leavesArea(), 2.0 * 0.696 + 0.488 * 0.3, 1e-12);
    EXPECT_NEAR(root->maxHeightOffset(), 0.304, 1e-12);
    EXPECT_NEAR(root->maxWidthOffset(), 1.512, 1e-12);
    // After an HS cut the piece below stays on the parent's level, while the rest of the strip
    // goes one level deeper and is cut the other way.
    EXPECT_EQ(root->lbNode->cutLevel, 0);
    EXPECT_EQ(root->rtNode->cutLevel, 1);
    EXPECT_EQ(root->lbNode->cutDirection, byHorizontalCut);
    EXPECT_EQ(root->rtNode->cutDirection, byVerticalCut);
    // These compare pointers: nodes and operation must share the same sheet objects, not hold
    // equal copies.
    EXPECT_EQ(root->lbNode->sheet, root->operation->lbResult);
    EXPECT_EQ(root->operation->sheet, root->sheet);

    // A second cut replaces the whole subtree; one that does not fit changes nothing.
    root->lbNode->applyOperation(tool->vsOperation, shelf->part(), 2);
    root->applyOperation(tool->vsOperation, shelf->part(), 1);
    EXPECT_TRUE(root->lbNode->isLeaf());
    const auto kept = root->operation;
    // Nine shelves in a row need at least 9 × 0.5 = 4.5 of the 2.0 width. The call has to fail
    // before it touches the node, so the old operation is still the same object.
    EXPECT_THROW(root->applyOperation(tool->hsOperation, shelf->part(), 9), not_applicable);
    EXPECT_EQ(root->operation, kept);
}

// applyTool repeats the cuts of the source tree on the target node, computing the pieces afresh
// from the target's sheet. The parts area therefore stays the same, and a larger sheet only adds
// to what is left over.
TEST_F(PatternTest, ReplayingOntoAnotherSheet) {
    auto root = std::make_shared<PatternNode>(sheet(2.0, 1.0), 0, rootDirection);
    root->applyOperation(tool->chsOperation, shelf->part(), 2);
    root->rtNode->applyOperation(tool->vsOperation, shelf->rotatedPart(), 1);

    auto larger = std::make_shared<PatternNode>(sheet(2.5, 1.2), 0, rootDirection);
    root->applyTool(*tool, larger);
    EXPECT_NEAR(larger->partsArea(), root->partsArea(), 1e-12);
    EXPECT_GT(larger->leavesArea(), root->leavesArea());
    EXPECT_EQ(larger->rtNode->part(), root->rtNode->part());  // the same orientation

    auto smaller = std::make_shared<PatternNode>(sheet(0.9, 1.0), 0, rootDirection);
    EXPECT_THROW(root->applyTool(*tool, smaller), not_applicable);
    // A replay that doesn't fit leaves no cut behind on the target.
    EXPECT_TRUE(smaller->isLeaf());

    auto noChs = machine(0.004);
    noChs->enableChsOperation(false);
    auto target = std::make_shared<PatternNode>(sheet(2.0, 1.0), 0, rootDirection);
    try {
        root->applyTool(*noChs, target);
        FAIL();
    } catch (const std::invalid_argument& e) {
        // rfind with position 0 is a prefix test, so whatever follows the bracket isn't compared.
        EXPECT_EQ(std::string(e.what()).rfind("Станок не поддерживает требуемую операцию, [", 0), 0u);
    }
}

TEST_F(PatternTest, PartBatchesMergeBothOrientations) {
    auto root = std::make_shared<PatternNode>(sheet(2.0, 1.0), 0, rootDirection);
    root->applyOperation(tool->hsOperation, shelf->part(), 2);
    // The turned shelves are counted in the same batch as the upright ones, 2 + 3 = 5, because
    // batches go by part scheme and not by part object.
    root->lbNode->applyOperation(tool->hsOperation, shelf->rotatedPart(), 3);
    auto door = makePartScheme(L"D-1", L"Дверь", false, 0.2, 0.2);
    root->rtNode->applyOperation(tool->hsOperation, door->part(), 1);
    PartBatches batches;
    root->collectPartBatches(batches);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0]->partScheme, shelf);
    EXPECT_EQ(batches[0]->quantity, 5);
    EXPECT_EQ(batches[1]->partScheme, door);
    EXPECT_EQ(batches[1]->quantity, 1);

    std::vector<std::shared_ptr<Sheet>> leaves;
    root->collectLeafSheets(leaves);
    // Three cuts leave four leaves. They are listed with the lbNode side before the rtNode side,
    // so the deepest lb piece comes first and the rt piece of the rt branch last.
    ASSERT_EQ(leaves.size(), 4u);
    EXPECT_EQ(leaves.front(), root->lbNode->lbNode->sheet);
    EXPECT_EQ(leaves.back(), root->rtNode->rtNode->sheet);
}

TEST_F(PatternTest, CloneCanBeClearedWithoutTouchingTheOriginal) {
    Pattern pattern(format(tool, 2.0, 1.0));
    pattern.rootNode->applyOperation(tool->hsOperation, shelf->part(), 3);
    pattern.rootNode->lbNode->applyOperation(tool->vsOperation, shelf->part(), 2);
    auto copy = pattern.clone();
    // A clone has nodes of its own but shares operations and sheets with the original. Code that
    // wants to change an operation in a clone must first replace it with a copy, or it changes
    // both patterns.
    EXPECT_EQ(copy->rootNode->operation, pattern.rootNode->operation);
    EXPECT_EQ(copy->rootNode->sheet, pattern.rootNode->sheet);
    EXPECT_NE(copy->rootNode, pattern.rootNode);
    EXPECT_EQ(copy->trimOperation, pattern.trimOperation);
    copy->rootNode->lbNode->clear();
    copy->rootNode->clear();
    EXPECT_FALSE(pattern.rootNode->lbNode->isLeaf());
    // Three shelves from the root and two from its child, 0.45 + 2 × 0.15, are still counted after
    // the clone was cleared.
    EXPECT_NEAR(pattern.partsArea(), 0.45 + 0.3, 1e-12);
}

TEST_F(PatternTest, MeasuresOfATrimmedEmptyPattern) {
    // The trim of 0.01 comes off all four sides, so 2.0 × 1.0 becomes 1.98 × 0.98, an area of
    // 1.9404.
    auto trimmed = format(machine(0.004), 2.0, 1.0, 0.01);
    Pattern pattern(trimmed);
    EXPECT_NEAR(pattern.rootNode->sheet->width, 1.98, 1e-12);
    EXPECT_NEAR(pattern.rootNode->sheet->height, 0.98, 1e-12);
    EXPECT_TRUE(pattern.rootNode->sheet->rightEdge && pattern.rootNode->sheet->bottomEdge);
    EXPECT_EQ(pattern.rootNode->cutLevel, 0);
    EXPECT_EQ(pattern.rootNode->cutDirection, rootDirection);
    EXPECT_EQ(pattern.partsArea(), 0);
    // Waste is measured against the full stock sheet, trim included. The cut area checked below is
    // not: it stays 0 here although the trim has removed 0.0596.
    EXPECT_DOUBLE_EQ(pattern.wasteArea(), 2.0);
    EXPECT_EQ(pattern.qualityFactor(), 0);
    EXPECT_NEAR(pattern.freeQualityFactor(), 1 - 1.9404 / 2.0, 1e-12);
    EXPECT_NEAR(pattern.cutArea(), 0, 1e-12);
    EXPECT_EQ(pattern.minHeight(), 0);
    EXPECT_TRUE(pattern.partBatches().empty());
    EXPECT_EQ(pattern.leafSheets(), std::vector<std::shared_ptr<Sheet>>{pattern.trimmedSheet()});
    EXPECT_NEAR(pattern.cutLength(), 5.96, 1e-12);
}

TEST_F(PatternTest, MeasuresOfOneCut) {
    Pattern pattern(format(tool, 2.0, 1.0));
    pattern.rootNode->applyOperation(tool->hsOperation, shelf->part(), 3);
    struct Measure {
        const char* name;
        double value, expected;
    };
    // The remaining area is 2.0 × 0.696 + 0.488 × 0.3 = 1.5384, and what is neither part nor
    // remainder went into the kerf. The cut length is one cut across the full 2.0 plus three cuts
    // of 0.3 that separate the parts, 2.9 together.
    const Measure measures[] = {
        {"area", pattern.area(), 2.0},
        {"partsArea", pattern.partsArea(), 0.45},
        {"qualityFactor", pattern.qualityFactor(), 0.225},
        {"wasteFactor", pattern.wasteFactor(), 0.775},
        {"cutArea", pattern.cutArea(), 2.0 - 0.45 - 1.5384},
        {"cutFactor", pattern.cutFactor(), (2.0 - 0.45 - 1.5384) / 2.0},
        {"minHeight", pattern.minHeight(), 0.304},
        {"minWidth", pattern.minWidth(), 1.512},
        {"cutLength", pattern.cutLength(), 2.9},
    };
    for (const auto& m : measures) EXPECT_NEAR(m.value, m.expected, 1e-12) << m.name;
}

// The format hands out one stock sheet object as long as somebody holds it, so both patterns refer
// to the same one.
TEST_F(PatternTest, PatternsOnOneFormatShareItsStockSheet) {
    auto shared = format(tool, 2.0, 1.0);
    Pattern first(shared);
    Pattern second(shared);
    EXPECT_EQ(first.sheet, second.sheet);
    EXPECT_EQ(first.tool, tool);
}

TEST_F(PatternTest, FormatWithoutMachineIsRefused) {
    // The gaps are filled one at a time: no machine given, then a policy without a machine, then a
    // machine without its trim scheme. Each stage must be refused by the constructor.
    auto bare = makeSheetScheme(nullptr, L"Без станка", 2.0, 1.0);
    EXPECT_THROW(Pattern{bare}, std::invalid_argument);
    bare->cutPolicy = std::make_shared<SheetCutPolicy>();
    EXPECT_THROW(Pattern{bare}, std::invalid_argument);
    bare->cutPolicy->tool = std::make_shared<Tool>();  // made empty: no trim scheme
    EXPECT_THROW(Pattern{bare}, std::invalid_argument);
    EXPECT_THROW(PatternBatch(nullptr, 0), tools::assertion_failed);
}

TEST_F(PatternTest, ImproveOnceMovesTheFullerStripFirst) {
    // Two VS strips on a 2.0 × 1.0 sheet, kerf 0: the first holds one
    // 0.3 × 0.3 part, the second a 0.4 wide column of two 0.4 × 0.5 parts.
    auto exact = machine(0.0);
    Pattern pattern(format(exact, 2.0, 1.0));
    auto small = makePartScheme(L"S", L"", false, 0.3, 0.3);
    auto tall = makePartScheme(L"T", L"", false, 0.4, 0.5);
    pattern.rootNode->applyOperation(exact->vsOperation, small->part(), 1);
    pattern.rootNode->rtNode->applyOperation(exact->vsOperation, tall->part(), 2);
    const double parts = pattern.partsArea();
    const double leaves = pattern.rootNode->leavesArea();

    // The first strip is filled to 0.09 / 0.3 = 0.3 and the second completely, 0.4 / 0.4, so they
    // swap. The return value says whether anything moved; the second call below finds the strips
    // in order and returns false.
    EXPECT_TRUE(pattern.improveOnce(pattern.rootNode));
    EXPECT_EQ(pattern.rootNode->part(), tall->part());
    EXPECT_EQ(pattern.rootNode->rtNode->part(), small->part());
    EXPECT_NEAR(pattern.partsArea(), parts, 1e-12);
    EXPECT_NEAR(pattern.rootNode->leavesArea(), leaves, 1e-12);
    // The 0.4 strip now comes first, leaving 2.0 − 0.4 = 1.6 for the next one. With VS cuts it is
    // rtNode that continues on the same level.
    EXPECT_NEAR(pattern.rootNode->rtNode->sheet->width, 1.6, 1e-12);
    EXPECT_EQ(pattern.rootNode->rtNode->cutLevel, 0);
    EXPECT_FALSE(pattern.improveOnce(pattern.rootNode));
}

TEST_F(PatternTest, ImproveOnceMovesTheFullerRowUp) {
    // Two HS strips on a 2.0 × 1.0 sheet, kerf 0: the top one holds one
    // 0.3 × 0.3 part (fill 0.09 / 0.6), the one below a row of two
    // 0.5 × 0.4 parts (fill 0.4 / 0.8).
    auto exact = machine(0.0);
    Pattern pattern(format(exact, 2.0, 1.0));
    auto small = makePartScheme(L"S", L"", false, 0.3, 0.3);
    auto wide = makePartScheme(L"W", L"", false, 0.5, 0.4);
    pattern.rootNode->applyOperation(exact->hsOperation, small->part(), 1);
    pattern.rootNode->lbNode->applyOperation(exact->hsOperation, wide->part(), 2);
    const double parts = pattern.partsArea();
    const double leaves = pattern.rootNode->leavesArea();

    // For HS strips the neighbour is lbNode, and the fuller row moves to the root: 0.5 against
    // 0.15.
    EXPECT_TRUE(pattern.improveOnce(pattern.rootNode));
    const auto& root = *pattern.rootNode;
    EXPECT_EQ(root.part(), wide->part());
    EXPECT_EQ(root.operation->quantity, 2);
    EXPECT_EQ(root.lbNode->part(), small->part());
    // The pieces are recomputed for the new order. The row of two leaves 2.0 − 2 × 0.5 = 1.0
    // beside it, the small part 2.0 − 0.3 = 1.7, and below both rows 1.0 − 0.4 − 0.3 = 0.3
    // remains.
    EXPECT_NEAR(root.rtNode->sheet->width, 1.0, 1e-12);
    EXPECT_NEAR(root.rtNode->sheet->height, 0.4, 1e-12);
    EXPECT_NEAR(root.lbNode->rtNode->sheet->width, 1.7, 1e-12);
    EXPECT_NEAR(root.lbNode->lbNode->sheet->height, 0.3, 1e-12);
    EXPECT_EQ(root.lbNode->cutLevel, 0);
    EXPECT_EQ(root.lbNode->rtNode->cutLevel, 1);
    EXPECT_NEAR(pattern.partsArea(), parts, 1e-12);
    EXPECT_NEAR(pattern.rootNode->leavesArea(), leaves, 1e-12);
    EXPECT_FALSE(pattern.improveOnce(pattern.rootNode));
}

// A stored pattern can lack any object its tree points to: the checker
// names the gap, and the measures refuse it with incomplete_pattern.
TEST_F(PatternTest, AMissingPieceIsAFaultAndAClearErrorNotACrash) {
    struct Case {
        const char* name;
        void (*damage)(Pattern&);
        const char* fault;
    };
    // Each case drops one pointer, and the expected text is a fragment of the checker's line.
    // Paths such as root/lb name the node by the steps from the root.
    const Case cases[] = {
        {"no stock sheet", [](Pattern& p) { p.sheet.reset(); }, "lacks its stock sheet"},
        {"no trim", [](Pattern& p) { p.trimOperation.reset(); }, "lacks its tree, machine or trim"},
        {"trim without result", [](Pattern& p) { p.trimOperation->result.reset(); }, "no trimmed sheet"},
        {"trim without sheet", [](Pattern& p) { p.trimOperation->sheet.reset(); }, "trim lacks its sheet"},
        {"no tree", [](Pattern& p) { p.rootNode.reset(); }, "lacks its tree"},
        {"cut without a child", [](Pattern& p) { p.rootNode->lbNode.reset(); }, "lacks a child"},
        {"cut without its part", [](Pattern& p) { p.rootNode->operation->part.reset(); }, "incomplete cut"},
        {"cut without a piece", [](Pattern& p) { p.rootNode->operation->rtResult.reset(); }, "incomplete cut"},
        {"leaf without sheet", [](Pattern& p) { p.rootNode->rtNode->sheet.reset(); }, "root/rt has no sheet"},
        {"inner node without sheet", [](Pattern& p) { p.rootNode->lbNode->sheet.reset(); }, "root/lb has no sheet"},
    };
    // The results don't matter, only whether a call throws. The first measure that meets the gap
    // ends the run, so those called before it must cope with the damaged pattern.
    const auto measure = [](const Pattern& pattern) {
        pattern.area();
        pattern.wasteArea();
        pattern.cutArea();
        pattern.cutLength();
        pattern.cutFactor();
        pattern.freeQualityFactor();
        pattern.minHeight();
        pattern.minWidth();
        pattern.partBatches();
        pattern.leafSheets();
        pattern.clone();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Qualified because the new variable already hides the function inside its own
        // initialiser. A new format for each case keeps damage to shared objects, such as the
        // trim, out of the next one.
        auto format = testing::format(tool, 2.0, 1.0, 0.01);
        Pattern pattern(format);
        pattern.rootNode->applyOperation(tool->hsOperation, shelf->part(), 3);
        // The second cut makes lbNode an inner node while rtNode stays a leaf, so the cases can
        // remove the sheet of either kind.
        pattern.rootNode->lbNode->applyOperation(tool->vsOperation, shelf->part(), 1);
        // The undamaged pattern must pass first, so that any fault found later comes from the
        // damage.
        ASSERT_TRUE(patternTreeFaults(pattern).empty());
        EXPECT_NO_THROW(measure(pattern));
        c.damage(pattern);
        std::string faults;
        for (const auto& line : patternTreeFaults(pattern)) faults += line + "\n";
        EXPECT_NE(faults.find(c.fault), std::string::npos) << faults;
        EXPECT_THROW(measure(pattern), incomplete_pattern);
    }
}

// A stored tree whose child leads back to an ancestor is reported once by
// the checker, which does not follow it round.
TEST_F(PatternTest, ANodeReachedTwiceIsAFault) {
    Pattern pattern(testing::format(tool, 2.0, 1.0));
    pattern.rootNode->applyOperation(tool->hsOperation, shelf->part(), 3);
    pattern.rootNode->lbNode->applyOperation(tool->vsOperation, shelf->part(), 1);
    // Root, lb and back to the root: a walk that kept no record of visited nodes would never end.
    pattern.rootNode->lbNode->rtNode = pattern.rootNode;
    const auto faults = patternTreeFaults(pattern);
    ASSERT_FALSE(faults.empty());
    EXPECT_NE(faults.back().find("root/lb/rt is reached twice"), std::string::npos) << faults.back();
    pattern.rootNode->lbNode->rtNode.reset();  // the cycle would keep the tree alive
}

}  // namespace
}  // namespace qz::cutting::testing
