#include "cutting/basis_builder.h"

#include <gtest/gtest.h>

#include "cutting/pattern_validity.h"
#include "cutting/random.h"
#include "optimizer_fixtures.h"
#include "tools/errors.h"

namespace qz::cutting::testing {
namespace {

using tools::ProcessMonitor;

// Batches of one sheet-sized part each: the area is reached after a few,
// so the minimum size alone decides.
std::shared_ptr<Task> batchesOfLargeParts(int count) {
    std::vector<PartSpec> specs;
    for (int i = 0; i < count; ++i) specs.push_back({1.0 + 0.001 * i, 1.0, false, 1});
    return makeTask(specs);
}

TEST(BasisBuilderTest, BasisSizeFallsWithTheStep) {
    OptimizerState state;
    ProcessMonitor monitor;
    auto format = testing::format(machine(0), 2.0, 1.0);
    struct Case {
        int batches;
        double t;
        std::size_t size;
    };
    const Case cases[] = {{30, 0.0, 20}, {30, 0.5, 10}, {30, 0.99, 10}, {5, 0.0, 5}, {5, 0.9, 5}, {12, 0.5, 10}};
    for (const auto& c : cases) {
        BasisBuilder builder(10, format, batchesOfLargeParts(c.batches), monitor);
        builder.initStatistics();
        EXPECT_EQ(builder.makeBasis(c.t)->parts.size(), std::min<std::size_t>(c.batches, c.size)) << c.batches << " " << c.t;
    }
}

TEST(BasisBuilderTest, BasisGrowsUntilOneAndAHalfSheets) {
    OptimizerState state;
    ProcessMonitor monitor;
    auto format = testing::format(machine(0), 1.0, 1.0);
    // Twelve batches of 0.2 m² each: at least 10 batches (2.0 m² > 1.5).
    std::vector<PartSpec> specs(12, {0.5, 0.4, false, 1});
    BasisBuilder builder(10, format, makeTask(specs), monitor);
    builder.initStatistics();
    EXPECT_EQ(builder.makeBasis(0.5)->parts.size(), 10u);
    // Batches of 0.05 m²: 10 batches are 0.5 m², so it grows to take all 12 (0.6 m²).
    std::vector<PartSpec> small(12, {0.25, 0.2, false, 1});
    BasisBuilder smallBuilder(10, format, makeTask(small), monitor);
    smallBuilder.initStatistics();
    EXPECT_EQ(smallBuilder.makeBasis(0.5)->parts.size(), 12u);
    // Large batches: past the minimum of 10 and over 1.5 sheets already.
    std::vector<PartSpec> large(25, {1.0, 1.0, false, 1});
    BasisBuilder largeBuilder(10, format, makeTask(large), monitor);
    largeBuilder.initStatistics();
    EXPECT_EQ(largeBuilder.makeBasis(0.5)->parts.size(), 10u);
}

TEST(BasisBuilderTest, LessUsedHasATolerance) {
    struct Case {
        double usageA, areaA, usageB, areaB;
        bool before;
    };
    const Case cases[] = {
        {0.1, 1, 0.2, 2, true},
        {0.2, 2, 0.1, 1, false},
        {0.1, 1, 0.1 + 0.0000000005, 2, false},  // equally used: the larger part first
        {0.1 + 0.0000000005, 2, 0.1, 1, true},
        {0.5, 1, 0.5, 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BasisBuilder::lessUsed(c.usageA, c.areaA, c.usageB, c.areaB), c.before);
}

TEST(BasisBuilderTest, PruningLowersOneOfTheMostUsedParts) {
    OptimizerState state;
    ProcessMonitor monitor;
    auto tool = machine(0);
    auto format = testing::format(tool, 2.0, 1.0);
    auto task = makeTask({{0.5, 0.5, false, 10}, {0.4, 0.4, false, 10}});
    const auto x = task->parts[0]->partScheme;
    const auto y = task->parts[1]->partScheme;
    BasisBuilder builder(10, format, task, monitor);
    builder.initStatistics();
    builder.statisticsOf(x).usage = 0.5;  // X used more than Y

    Pattern pattern(format);
    pattern.rootNode->applyOperation(tool->hsOperation, x->part(), 2);
    pattern.rootNode->rtNode->applyOperation(tool->hsOperation, y->part(), 1);

    // The first draw of the generator (u = 48270 / 2147483646) picks the
    // less used Y, with weight 0.25: Y leaves the basis.
    seedMinstd(1);
    auto basis = copyTask(*task);
    builder.pruneBasis(*basis, pattern);
    ASSERT_EQ(basis->parts.size(), 1u);
    EXPECT_EQ(basis->parts[0]->partScheme, x);

    // A draw above 0.0634 (√u above 0.252) picks X: its count falls to 1.
    int picksOfX = 0;
    for (int seed = 1; seed <= 400; ++seed) {
        seedMinstd(seed * 7919);
        auto again = copyTask(*task);
        builder.pruneBasis(*again, pattern);
        if (again->parts.size() == 2 && again->parts[0]->quantity == 1) ++picksOfX;
    }
    EXPECT_GT(picksOfX, 240);
    EXPECT_LT(picksOfX, 360);
}

TEST(BasisBuilderTest, StatisticsOfAPartOutsideTheTaskFailAnAssertion) {
    ProcessMonitor monitor;
    BasisBuilder builder(1, testing::format(machine(0), 2.0, 1.0), makeTask({{0.5, 0.5, false, 2}}), monitor);
    builder.initStatistics();
    const auto stranger = makePartScheme(L"X", L"", false, 0.3, 0.3);
    try {
        builder.statisticsOf(stranger);
        FAIL() << "no assertion";
    } catch (const tools::assertion_failed& error) {
        // The condition text is "false", whatever the code looks like.
        EXPECT_EQ(std::string(error.what()).rfind("[false] is false, ", 0), 0u) << error.what();
    }
}

TEST(BasisBuilderTest, UsageGrowsByTheShareOfEachBatchAPatternPlaces) {
    OptimizerState state;
    ProcessMonitor monitor;
    auto format = testing::format(machine(0), 1.5, 0.1);
    // Three of twelve parts fit one sheet: usage 0.25 after the first pattern.
    auto task = makeTask({{0.5, 0.1, false, 12}});
    BasisBuilder builder(1, format, task, monitor);
    builder.initStatistics();
    builder.run();
    ASSERT_EQ(builder.patterns().size(), 1u);
    EXPECT_DOUBLE_EQ(builder.statistics()[0].usage, 0.25);
}

TEST(BasisBuilderTest, LongSheetsGoToTheGeneticBuilder) {
    auto tool = machine(0);
    EXPECT_FALSE(BasisBuilder::isLongSheet(*format(tool, 3.0, 1.0)));
    EXPECT_TRUE(BasisBuilder::isLongSheet(*format(tool, 3.01, 1.0)));
}

TEST(BasisBuilderTest, PatternsHoldPartsAndComeFromTheDemand) {
    OptimizerState state;
    ProcessMonitor monitor;
    auto format = testing::format(machine(0.004), 2.0, 1.0);
    auto task = makeTask({{0.5, 0.3, true, 6}, {0.7, 0.2, false, 4}, {0.3, 0.3, true, 9}});
    const auto patterns = BasisBuilder::buildPatterns(8, format, task, monitor);
    ASSERT_FALSE(patterns.empty());
    for (const auto& pattern : patterns) {
        EXPECT_FALSE(pattern->rootNode->isLeaf());
        EXPECT_TRUE(patternTreeFaults(*pattern).empty());
        EXPECT_TRUE(demandFaults(*pattern, *task).empty());
    }
}

}  // namespace
}  // namespace qz::cutting::testing
