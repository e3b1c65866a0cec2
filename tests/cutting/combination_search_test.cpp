#include "cutting/combination_search.h"

#include <random>

#include <gtest/gtest.h>

#include "cutting/basis_builder.h"
#include "optimizer_fixtures.h"

namespace qz::cutting::testing {
namespace {

using tools::ProcessMonitor;

// A pattern on format with count parts of scheme in one HS row.
std::shared_ptr<Pattern> rowPattern(const std::shared_ptr<SheetScheme>& format,
                                    const std::shared_ptr<PartScheme>& scheme, int count) {
    auto pattern = std::make_shared<Pattern>(format);
    pattern->rootNode->applyOperation(pattern->tool->hsOperation, scheme->part(), count);
    return pattern;
}

TEST(CombinationSearchTest, BeamWidthAndDerivations) {
    struct Case {
        double power;
        int width;
        int derivations;  // on a full beam
    };
    const Case cases[] = {{1.0, 142, 2150}, {0, 101, 1111}, {10, 448, 20483}};
    for (const auto& c : cases) {
        OptimizerState state(c.power);
        EXPECT_EQ(PatternCombinationSearch::beamWidth(), c.width) << c.power;
        EXPECT_EQ(static_cast<int>(PatternCombinationSearch::derivationFactor() * c.width), c.derivations)
            << c.power;
    }
}

TEST(CombinationSearchTest, OneCandidateIsCutAsOftenAsDemandAndStockAllow) {
    OptimizerState state(1);
    ProcessMonitor monitor;
    auto format = testing::format(machine(0), 2.0, 1.0);
    auto task = makeTask({{0.5, 0.5, false, 5}});
    auto pattern = rowPattern(format, task->parts[0]->partScheme, 2);
    const std::vector<std::shared_ptr<SheetBatchScheme>> stock = {std::make_shared<SheetBatchScheme>(format, 3)};
    PatternCombinationSearch search(*task, {pattern}, stock, monitor);
    search.seed();
    for (const auto& member : search.beam()) {
        ASSERT_EQ(member->entries.size(), 1u);
        EXPECT_EQ(member->entries[0], std::make_pair(0, 2));
        const double waste = 2.0 - 0.5;
        EXPECT_NEAR(member->cost, 2 * waste + optimizerSettings().patternWeight * 2.0 + 1 * 0.25, 1e-12);
    }
    const auto batches = choosePatternCombination(stock, {pattern}, task, monitor);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].quantity, 2);
    EXPECT_EQ(batches[0].pattern, pattern);

    // With one free sheet the candidate is used once.
    const std::vector<std::shared_ptr<SheetBatchScheme>> one = {std::make_shared<SheetBatchScheme>(format, 1)};
    EXPECT_EQ(choosePatternCombination(one, {pattern}, task, monitor)[0].quantity, 1);
}

TEST(CombinationSearchTest, HashIgnoresTheOrderOfEntries) {
    PatternCombination a, b, c;
    a.entries = {{0, 2}, {3, 1}, {7, 200}};
    b.entries = {{7, 200}, {0, 2}, {3, 1}};
    c.entries = {{0, 1}, {3, 2}, {7, 200}};
    a.computeHash();
    b.computeHash();
    c.computeHash();
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_NE(a.hash, c.hash);
}

TEST(CombinationSearchTest, DerivedChildrenInheritAndSkipWhatCannotBeUsed) {
    OptimizerState state(1);
    ProcessMonitor monitor;
    auto format = testing::format(machine(0), 3.0, 1.0);
    auto task = makeTask({{0.5, 0.5, false, 20}, {0.3, 0.3, false, 8}});
    const auto big = task->parts[0]->partScheme;
    const auto small = task->parts[1]->partScheme;
    const std::vector<std::shared_ptr<Pattern>> candidates = {
        rowPattern(format, big, 5), rowPattern(format, small, 5), rowPattern(format, big, 2)};
    const std::vector<std::shared_ptr<SheetBatchScheme>> stock = {std::make_shared<SheetBatchScheme>(format, 10)};
    PatternCombinationSearch search(*task, candidates, stock, monitor);

    PatternCombination parent;
    parent.entries = {{1, 1}, {0, 3}};
    // keep 1 inherits every entry, in order, before anything else.
    const auto child = search.derive(parent, 1.0);
    ASSERT_GE(child->entries.size(), 2u);
    EXPECT_EQ(child->entries[0], std::make_pair(1, 1));
    EXPECT_EQ(child->entries[1], std::make_pair(0, 3));
    // Part 1 is down to 3 open: candidate 1 (5 of them) stays out; part 0
    // has 5 open: candidate 0 is listed once, candidate 2 takes two sheets.
    for (std::size_t i = 2; i < child->entries.size(); ++i) EXPECT_EQ(child->entries[i].first, 2);

    // Whatever the search chooses, it never cuts more than stock or demand.
    const auto batches = search.run();
    int sheets = 0;
    std::vector<int> placed(2, 0);
    for (const auto& batch : batches) {
        sheets += batch.quantity;
        for (const auto& part : batch.pattern->partBatches())
            placed[part->partScheme == big ? 0 : 1] += part->quantity * batch.quantity;
    }
    EXPECT_LE(sheets, 10);
    EXPECT_LE(placed[0], 20);
    EXPECT_LE(placed[1], 8);
}

TEST(CombinationSearchTest, KeepZeroInheritsNothing) {
    OptimizerState state(1);
    ProcessMonitor monitor;
    auto format = testing::format(machine(0), 2.0, 1.0);
    auto task = makeTask({{0.5, 0.5, false, 6}});
    const std::vector<std::shared_ptr<SheetBatchScheme>> stock = {std::make_shared<SheetBatchScheme>(format, 10)};
    PatternCombinationSearch search(*task, {rowPattern(format, task->parts[0]->partScheme, 2)}, stock, monitor);
    PatternCombination parent;
    parent.entries = {{0, 1}};  // less than the greedy fill would take
    // Every parent entry is inherited with keep 1, none with keep 0.
    EXPECT_EQ(search.derive(parent, 1.0)->entries, parent.entries);
    EXPECT_EQ(search.derive(parent, 0.0)->entries, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 3}}));
}

TEST(CombinationSearchTest, ChildrenEqualToAMemberAreNotAdded) {
    OptimizerState state(1);
    ProcessMonitor monitor;
    auto format = testing::format(machine(0), 2.0, 1.0);
    auto task = makeTask({{0.5, 0.5, false, 4}});
    const auto scheme = task->parts[0]->partScheme;
    // Two ways to cut the four parts: [(0, 2)] or [(1, 4)]; every child is one of them.
    PatternCombinationSearch search(*task, {rowPattern(format, scheme, 2), rowPattern(format, scheme, 1)},
                                    {std::make_shared<SheetBatchScheme>(format, 10)}, monitor);
    search.seed();
    search.prune();
    ASSERT_LT(search.beam().front()->cost, search.beam().back()->cost);  // both are in the beam
    search.step(0.0);
    EXPECT_EQ(search.beam().size(), static_cast<std::size_t>(PatternCombinationSearch::beamWidth()));
}

TEST(CombinationSearchTest, ChoicesOfRandomPassesKeepWithinStockAndDemand) {
    std::mt19937 random(7);
    for (int round = 0; round < 25; ++round) {
        OptimizerState state(0, round + 1);
        ProcessMonitor monitor;
        auto instance = randomInstance(random, false);
        const int sheets = 1 + round % 4;
        const std::vector<std::shared_ptr<SheetBatchScheme>> stock = {
            std::make_shared<SheetBatchScheme>(instance.format, sheets)};
        const auto candidates = BasisBuilder::buildPatterns(6, instance.format, instance.task, monitor);
        if (candidates.empty()) continue;
        const auto batches = choosePatternCombination(stock, candidates, instance.task, monitor);
        ASSERT_FALSE(batches.empty());
        int used = 0;
        auto open = copyTask(*instance.task);
        for (const auto& batch : batches) {
            EXPECT_GE(batch.quantity, 1);
            used += batch.quantity;
            for (const auto& part : batch.pattern->partBatches())
                for (auto& demanded : open->parts)
                    if (demanded->partScheme == part->partScheme) demanded->quantity -= part->quantity * batch.quantity;
        }
        EXPECT_LE(used, sheets) << round;
        for (const auto& demanded : open->parts) EXPECT_GE(demanded->quantity, 0) << round;
    }
}

}  // namespace
}  // namespace qz::cutting::testing
