/*
 * Checks the depth-first pattern builder at three depths: the figures it derives on construction,
 * single placeBest calls on hand-made nodes, and whole builds or refills. An OptimizerState
 * supplies power and seed and has to exist before the builder that depends on them. A build counts
 * the given task down, so tests that compare against the demand copy the task first. Whole builds
 * are verified by walking the finished tree and recounting what the builder kept as running
 * totals.
 */
#include <gtest/gtest.h>

#include "cutting/cut_type.h"
#include "cutting/depth_first_builder.h"
#include "cutting/pattern_validity.h"
#include "optimizer_fixtures.h"
#include "tools/process_monitor.h"

namespace qz::cutting::testing {
namespace {

// Every cut type, kerf 4 mm, no strip or length limit, two stages.
std::shared_ptr<SheetScheme> plainFormat(double width, double height, double kerf = 0.004) {
    return format(machine(kerf), width, height);
}

// Widths and heights are measured separately, and a rotable part enters both of its sides into
// each. The largest area is therefore that of a bounding size: in the case of two fixed parts it
// is 0.6 × 0.9 = 0.54, although neither part is that big.
TEST(DepthFirstBuilderTest, MeasurePartsCountsRotationsAndEmptyBatches) {
    struct Case {
        const char* name;
        std::vector<PartSpec> parts;
        double minW, minH, maxW, maxH;
    };
    const Case cases[] = {
        {"fixed 0.6 × 0.4", {{0.6, 0.4, false, 3}}, 0.6, 0.4, 0.6, 0.4},
        {"rotable 0.6 × 0.4", {{0.6, 0.4, true, 3}}, 0.4, 0.4, 0.6, 0.6},
        {"two fixed", {{0.6, 0.4, false, 1}, {0.2, 0.9, false, 1}}, 0.2, 0.4, 0.6, 0.9},
        {"a batch counted down to 0 still counts", {{0.6, 0.4, false, 1}, {0.1, 0.1, false, 0}}, 0.1, 0.1, 0.6, 0.4},
    };
    tools::ProcessMonitor monitor;
    OptimizerState state(1);
    for (const auto& c : cases) {
        PatternBuilder builder(plainFormat(2, 1), makeTask(c.parts), monitor);
        EXPECT_DOUBLE_EQ(builder.minPartWidth, c.minW) << c.name;
        EXPECT_DOUBLE_EQ(builder.minPartHeight, c.minH) << c.name;
        EXPECT_DOUBLE_EQ(builder.maxPartWidth, c.maxW) << c.name;
        EXPECT_DOUBLE_EQ(builder.maxPartHeight, c.maxH) << c.name;
        EXPECT_DOUBLE_EQ(builder.inverseMaxPartArea, 1 / (c.maxW * c.maxH)) << c.name;
    }
}

TEST(DepthFirstBuilderTest, PanelValue) {
    tools::ProcessMonitor monitor;
    OptimizerState state(1);
    // 13 parts of 0.5 × 0.5 fill more than 0.8 of a 2 × 2 sheet; one does not.
    PatternBuilder loaded(plainFormat(2, 2), makeTask({{0.5, 0.5, false, 13}}), monitor);
    // Thirteen parts cover 3.25 of the 4.0 sheet, just above the limit of 3.2; twelve would cover
    // 3.0 and count as underloaded.
    PatternBuilder underloaded(plainFormat(2, 2), makeTask({{0.5, 0.5, false, 1}}), monitor);
    ASSERT_FALSE(loaded.underloaded);
    ASSERT_TRUE(underloaded.underloaded);
    struct Case {
        const char* name;
        const PatternBuilder& builder;
        double width, height, value;
    };
    // Each value is a size factor times short side / (long side + 0.000001), where the small
    // addend keeps an empty panel from dividing by 0. With r as panel area over largest part area,
    // the size factor is 1 - 0.2 / r from r = 1 upwards and 0.8 × r² below, so both meet at 0.8.
    // The 1 × 0.2 strip has r = 0.2 / 0.25 = 0.8 and gets 0.8 × 0.64. An underloaded builder uses
    // 0.9 × the squared share of the sheet: half the sheet gives 0.9 × 0.25.
    const Case cases[] = {
        {"square of 4 largest parts", loaded, 1, 1, (1 - 0.2 / 4) * 1 / 1.000001},
        {"strip below one part", loaded, 1, 0.2, 0.8 * 0.64 * 0.2 / 1.000001},
        {"exactly one largest part", loaded, 0.5, 0.5, (1 - 0.2) * 0.5 / 0.500001},
        {"underloaded: a quarter of the sheet", underloaded, 2, 1, 0.9 * 0.25 * 1 / 2.000001},
        {"underloaded: the whole sheet", underloaded, 2, 2, 0.9 * 2 / 2.000001},
        {"nothing", loaded, 0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.builder.panelValue(Panel(c.width, c.height)), c.value, 1e-12) << c.name;
}

TEST(DepthFirstBuilderTest, DepthBudgetFollowsPowerAndBatchCount) {
    struct Case {
        double power;
        int batches;
        int depth, chance;
    };
    // The budget shrinks as batches are added: depth 3 for one batch, 2 for five, 1 for ten. From
    // ten to twenty the depth stays at 1 and only the chance of an extra level drops, from 3346 to
    // 2452.
    const Case cases[] = {
        {1, 1, 3, 1336}, {1, 5, 2, 428}, {1, 10, 1, 3346}, {1, 20, 1, 2452},
        {0, 1, 1, 0},  // ln 0: the budget's floor
    };
    tools::ProcessMonitor monitor;
    for (const auto& c : cases) {
        OptimizerState state(c.power);
        // Identical batches make their number the only thing that varies between cases of equal
        // power.
        std::vector<PartSpec> parts(c.batches, {0.1, 0.1, false, 1});
        PatternBuilder builder(plainFormat(2, 1), makeTask(parts), monitor);
        EXPECT_EQ(builder.depthBudget, c.depth) << c.power << " " << c.batches;
        EXPECT_EQ(builder.extraDepthChance, c.chance) << c.power << " " << c.batches;
    }
}

TEST(DepthFirstBuilderTest, SmallestPartComparedWithinTheTolerance) {
    tools::ProcessMonitor monitor;
    OptimizerState state(1);
    PatternBuilder builder(plainFormat(2, 1), makeTask({{0.6, 0.4, false, 1}}), monitor);
    // The length step is 0.01 mm, so the tolerance is 0.005 mm.
    EXPECT_TRUE(builder.canHoldSmallestPart(Panel(0.6, 0.4)));
    EXPECT_TRUE(builder.canHoldSmallestPart(Panel(0.599999, 0.4)));   // 1 µm short
    EXPECT_TRUE(builder.canHoldSmallestPart(Panel(0.6, 0.399996)));   // 4 µm short
    // One side beyond the tolerance is enough to refuse the panel, even when the other matches
    // exactly.
    EXPECT_FALSE(builder.canHoldSmallestPart(Panel(0.59999, 0.4)));   // 10 µm short
    EXPECT_FALSE(builder.canHoldSmallestPart(Panel(0.6, 0.39999)));
}

// placeBest on a node deeper than the root, with the look-ahead cut off
// (one draw per candidate tried), shows which candidates were tried.
TEST(DepthFirstBuilderTest, SmallCandidatesAreSkippedOnceABestExists) {
    struct Case {
        const char* name;
        int bigQuantity;        // of the 0.9 × 0.9 parts: 4 fill more than 0.8 of the sheet
        PartSpec small;
        int tried;
    };
    // On the 1 × 1 node one 0.1 part covers 1 % and even a row of nine only 9 %, while a single
    // 0.4 part covers 16 %. Four big parts cover 3.24 of the 4.0 format, so the first two cases
    // are not underloaded; the last one is, and there the size filter must stay off.
    const Case cases[] = {
        {"under 15 %: skipped", 4, {0.1, 0.1, false, 20}, 1},
        {"15 % and more: tried", 4, {0.4, 0.4, false, 2}, 2},
        {"underloaded: everything tried", 1, {0.1, 0.1, false, 20}, 2},
    };
    tools::ProcessMonitor monitor;
    OptimizerState state(1);
    auto hsOnly = machine(0.004);
    // With HS alone and no rotation each part type yields one candidate, so the number of draws
    // equals the number of part types tried.
    hsOnly->enableVsOperation(false);
    hsOnly->enableChsOperation(false);
    hsOnly->enableCvsOperation(false);
    for (const auto& c : cases) {
        PatternBuilder builder(format(hsOnly, 2, 2), makeTask({{0.9, 0.9, false, c.bigQuantity}, c.small}),
                               monitor);
        auto node = builder.newNode(sheet(1, 1), 1, byHorizontalCut, 1);
        // This node hangs outside the builder's tree, so its worth as a free leaf is added to the
        // running total by hand, in the same measure that addTotals uses.
        builder.freeValue += builder.panelValue(*node->sheet) * node->sheet->area();
        const int drawn = countDraws([&] { builder.placeBest(*node, 100); });
        EXPECT_EQ(drawn, c.tried) << c.name;
        ASSERT_FALSE(node->isLeaf()) << c.name;
        // Trying the small part as well must not change the choice: the big one wins in each case.
        EXPECT_EQ(node->operation->part->width, 0.9) << c.name;
    }
}

TEST(DepthFirstBuilderTest, CutTypesBeyondTheMachinesLevelAreNotTried) {
    struct Case {
        const char* name;
        CutType type;
        std::int32_t direction;
        bool placed;
    };
    // maxCutLevel 1: parts may lie at level 2 at most.
    const Case cases[] = {
        {"CHS below a horizontal cut: parts at level 3", CHS, byHorizontalCut, false},
        {"HS below a horizontal cut: parts at level 1", HS, byHorizontalCut, true},
        {"VS below a horizontal cut: parts at level 2", VS, byHorizontalCut, true},
        {"CVS below a horizontal cut: parts at level 2", CVS, byHorizontalCut, true},
        {"CHS right of a vertical cut: parts at level 2", CHS, byVerticalCut, true},
        {"CVS right of a vertical cut: parts at level 3", CVS, byVerticalCut, false},
    };
    tools::ProcessMonitor monitor;
    OptimizerState state(1);
    for (const auto& c : cases) {
        auto tool = machine(0.004);
        tool->maxCutLevel = 1;
        // Only the type under test is enabled, so a node that stays a leaf shows that this type
        // was refused. Size cannot be the cause, since a 1 × 1 sheet has room for two 0.3 parts in
        // either direction.
        tool->enableHsOperation(c.type == HS);
        tool->enableVsOperation(c.type == VS);
        tool->enableChsOperation(c.type == CHS);
        tool->enableCvsOperation(c.type == CVS);
        PatternBuilder builder(format(tool, 2, 2), makeTask({{0.3, 0.3, false, 4}}), monitor);
        auto node = builder.newNode(sheet(1, 1), 0, c.direction, 1);
        builder.placeBest(*node, 100);
        EXPECT_EQ(!node->isLeaf(), c.placed) << c.name;
    }
}

// No node of a returned tree refers to the builder that made it.
bool allPlainNodes(const PatternNode& node) {
    // Such a node left in a returned tree would outlive the builder it refers to.
    if (dynamic_cast<const PatternBuilderNode*>(&node)) return false;
    return node.isLeaf() || (allPlainNodes(*node.lbNode) && allPlainNodes(*node.rtNode));
}

// Sums in the same units as the builder's placedArea and freeValue: placed is plain part area,
// free is leaf area weighted by panel value.
struct Totals {
    double placed = 0;
    double free = 0;
};

// The totals of a subtree computed afresh.
void addTotals(const PatternBuilder& builder, const PatternNode& node, Totals& totals) {
    if (node.isLeaf()) {
        totals.free += builder.panelValue(*node.sheet) * node.sheet->area();
        return;
    }
    // Only the parts count here; kerf belongs to neither total.
    totals.placed += node.operation->part->area() * node.operation->quantity;
    addTotals(builder, *node.lbNode, totals);
    addTotals(builder, *node.rtNode, totals);
}

// The builder maintains its totals while it works, whereas the recount sees only the finished
// tree. A trial cut whose effect was not fully taken back would appear as a difference.
TEST(DepthFirstBuilderTest, TotalsAfterABuildEqualAFreshCount) {
    tools::ProcessMonitor monitor;
    std::mt19937 random(11);
    for (int i = 0; i < 25; ++i) {
        OptimizerState state(i % 3, i);
        auto instance = randomInstance(random, false);
        // Taken before the build, because afterwards instance.task holds only what is still open.
        const auto demand = copyTask(*instance.task);
        PatternBuilder builder(instance.format, instance.task, monitor);
        builder.fillRoot();
        Totals fresh;
        addTotals(builder, *builder.pattern->rootNode, fresh);
        EXPECT_NEAR(builder.placedArea, fresh.placed, 1e-9) << i;
        EXPECT_NEAR(builder.freeValue, fresh.free, 1e-9) << i;
        // The task was counted down by what the tree holds.
        const auto placed = builder.pattern->partBatches();
        for (const auto& batch : instance.task->parts) {
            // Stays 0 for a batch the tree does not use, whose quantity must then be unchanged.
            // Matching goes by part scheme, so copyTask has to keep the schemes of the original.
            int inTree = 0;
            for (const auto& p : placed)
                if (p->partScheme == batch->partScheme) inTree = p->quantity;
            int asked = 0;
            for (const auto& d : demand->parts)
                if (d->partScheme == batch->partScheme) asked = d->quantity;
            EXPECT_EQ(batch->quantity, asked - inTree) << i;
        }
    }
}

TEST(DepthFirstBuilderTest, FirstBatchStaysFirstAndTheRestGoLargestFirst) {
    tools::ProcessMonitor monitor;
    OptimizerState state(0);
    auto task = makeTask({{0.1, 0.1, false, 1}, {0.2, 0.2, false, 1}, {0.5, 0.5, false, 1}, {0.3, 0.3, false, 1}});
    PatternBuilder builder(plainFormat(2, 1), task, monitor);
    builder.fillRoot();
    std::vector<std::wstring> order;
    for (const auto& batch : task->parts) order.push_back(batch->partScheme->getLabel());
    // P1 keeps its place although it is the smallest; the others follow by area: 0.25, 0.09, 0.04.
    // The order is read from the caller's task, which is rearranged in place.
    EXPECT_EQ(order, (std::vector<std::wstring>{L"P1", L"P3", L"P4", L"P2"}));
}

TEST(DepthFirstBuilderTest, RefillKeepsTheCutsAndFillsFreeLeaves) {
    tools::ProcessMonitor monitor;
    OptimizerState state(1);
    auto sheetFormat = plainFormat(2, 1);
    auto first = buildPatternDfs(sheetFormat, makeTask({{0.9, 0.9, false, 1}}), monitor);
    EXPECT_TRUE(allPlainNodes(*first->rootNode));
    const std::string before = describeTree(*first->rootNode);
    // Holds on to the original tree while a builder works on the same pattern; it is needed for
    // the old totals and to put the pattern back before refillPattern.
    const auto firstRoot = first->rootNode;
    const double firstArea = first->partsArea();

    // The batch of quantity 0 can place nothing, but it still lowers the smallest part size to
    // 0.05. The six open parts cover 0.72 of the 2.0 sheet, which makes the builder underloaded.
    auto open = makeTask({{0.4, 0.3, true, 6}, {0.05, 0.05, false, 0}});
    const auto demand = copyTask(*open);
    PatternBuilder builder(first, open, monitor);
    EXPECT_TRUE(builder.underloaded);
    builder.refillLeaves();
    Totals after, old;
    addTotals(builder, *builder.pattern->rootNode, after);
    addTotals(builder, *firstRoot, old);
    // In a refill the totals are the change against the tree taken over.
    EXPECT_NEAR(builder.placedArea, after.placed - old.placed, 1e-9);
    EXPECT_NEAR(builder.freeValue, after.free - old.free, 1e-9);

    // refillPattern has to start from the original tree, whatever the direct builder run above
    // left in the pattern.
    first->rootNode = firstRoot;
    auto refilled = refillPattern(first, copyTask(*demand), monitor);
    EXPECT_EQ(first->rootNode, firstRoot);  // the given pattern keeps its tree
    EXPECT_EQ(describeTree(*first->rootNode), before);
    // 0.12 is the area of one 0.4 × 0.3 part, so at least one must have been added.
    EXPECT_GT(refilled->partsArea(), firstArea + 0.12 - 1e-9);
    EXPECT_EQ(refilled->rootNode->operation, firstRoot->operation);  // the first cut stays
    EXPECT_TRUE(patternTreeFaults(*refilled).empty());
    EXPECT_TRUE(allPlainNodes(*refilled->rootNode));
    auto asked = copyTask(*demand);
    // The refilled pattern also holds the 0.9 part of the first cut, which the open demand does
    // not list; without this entry it would count as more than was asked for.
    asked->parts.push_back(std::make_shared<PartBatchScheme>(firstRoot->operation->part->partScheme, 1));
    EXPECT_TRUE(demandFaults(*refilled, *asked).empty());
}

TEST(DepthFirstBuilderTest, StopRequestedLeavesTheTreeUncut) {
    tools::ProcessMonitor monitor;
    monitor.stopRequested = true;
    OptimizerState state(10);
    auto pattern = buildPatternDfs(plainFormat(2, 1), makeTask({{0.3, 0.2, true, 20}}), monitor);
    // A stop requested before the build still yields a pattern, with a bare root and no exception,
    // so callers have to expect one without parts.
    EXPECT_TRUE(pattern->rootNode->isLeaf());
}

}  // namespace
}  // namespace qz::cutting::testing
