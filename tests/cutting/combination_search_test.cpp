#include "cutting/combination_search.h"

#include <functional>
#include <map>
#include <random>
#include <set>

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

// A pass of random candidates on two formats with enough demand for
// several sheets of each: real patterns of several part types.
struct RandomPass {
    std::shared_ptr<Task> task;
    std::vector<std::shared_ptr<Pattern>> candidates;
    std::vector<std::shared_ptr<SheetBatchScheme>> stock;
};

RandomPass randomPass(std::mt19937& random, ProcessMonitor& monitor) {
    const auto integer = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    RandomPass pass;
    auto instance = randomInstance(random, false);
    pass.task = instance.task;
    for (auto& batch : pass.task->parts) batch->quantity *= integer(1, 12);
    const auto other = format(instance.tool, instance.format->getWidth() * 0.7, instance.format->getHeight());
    for (const auto& sheets : {instance.format, other}) {
        pass.stock.push_back(std::make_shared<SheetBatchScheme>(sheets, integer(1, 6)));
        for (auto& pattern : BasisBuilder::buildPatterns(8, sheets, pass.task, monitor))
            pass.candidates.push_back(std::move(pattern));
    }
    return pass;
}

// The quantities of part or sheet batches.
template <class Batches>
std::vector<std::int32_t> quantities(const Batches& batches) {
    std::vector<std::int32_t> result;
    for (const auto& batch : batches) result.push_back(batch->quantity);
    return result;
}

// Runs check on a search of each of rounds random passes that have candidates.
void forRandomPasses(unsigned seed, int rounds,
                     const std::function<void(const RandomPass&, PatternCombinationSearch&, std::mt19937&)>& check) {
    std::mt19937 random(seed);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        OptimizerState state(0, static_cast<std::uint32_t>(round + 1));
        ProcessMonitor monitor;
        const RandomPass pass = randomPass(random, monitor);
        if (pass.candidates.empty()) continue;
        PatternCombinationSearch search(*pass.task, pass.candidates, pass.stock, monitor);
        check(pass, search, random);
    }
}

// The set of usable candidates that applyPattern keeps must always be
// exactly those maxUses gives more than 0 for, whatever was cut before:
// the greedy fill looks at no other candidate.
TEST(CombinationSearchTest, UsableCandidatesAreThoseMaxUsesAllows) {
    forRandomPasses(11, 40, [](const RandomPass& pass, PatternCombinationSearch& search, std::mt19937& random) {
        auto demand = quantities(pass.task->parts);
        auto stock = quantities(pass.stock);
        const auto count = static_cast<std::int32_t>(pass.candidates.size());
        CandidateSet usable(pass.candidates.size());
        for (std::int32_t k = 0; k < count; ++k)
            if (search.maxUses(k, demand, stock) > 0) usable.insert(k);
        // Cut random usable candidates, some fewer times than they could be,
        // until none is left.
        for (int cut = 0; !usable.empty(); ++cut) {
            ASSERT_LT(cut, 10000);
            std::int32_t k = std::uniform_int_distribution<std::int32_t>(0, count - 1)(random);
            while (!usable.contains(k)) k = (k + 1) % count;
            const std::int32_t most = search.maxUses(k, demand, stock);
            search.applyPattern(k, std::uniform_int_distribution<std::int32_t>(1, most)(random), demand, stock,
                                usable);
            for (std::int32_t j = 0; j < count; ++j)
                ASSERT_EQ(usable.contains(j), search.maxUses(j, demand, stock) > 0)
                    << "cut " << cut << " candidate " << j;
        }
        for (const std::int32_t open : demand) EXPECT_GE(open, 0);
        for (const std::int32_t left : stock) EXPECT_GE(left, 0);
    });
}

// A child is a valid combination that nothing more fits on: every
// candidate it did not inherit, listed or not, has no use left on what
// remains, no entry is empty or repeated, and its cost and hash are its own.
TEST(CombinationSearchTest, DerivedChildrenAreFilledUpCompletely) {
    forRandomPasses(5, 30, [](const RandomPass& pass, PatternCombinationSearch& search, std::mt19937& random) {
        search.seed();
        for (const double keep : {0.0, 0.5, 1.0}) {
            const auto& parent = *search.beam()[random() % search.beam().size()];
            const auto child = search.derive(parent, keep);
            auto demand = quantities(pass.task->parts);
            auto stock = quantities(pass.stock);
            std::set<std::int32_t> listed;
            for (const auto& [k, sheets] : child->entries) {
                EXPECT_GE(sheets, 1);
                EXPECT_TRUE(listed.insert(k).second) << "candidate " << k << " twice";
                CandidateSet ignored(pass.candidates.size());
                EXPECT_LE(sheets, search.maxUses(k, demand, stock));
                search.applyPattern(k, sheets, demand, stock, ignored);
            }
            // Its cost and hash are those of its entries and what they leave.
            PatternCombination again = *child;
            again.computeCost(search, demand);
            again.computeHash();
            EXPECT_EQ(again.cost, child->cost);
            EXPECT_EQ(again.hash, child->hash);
            // Inherited entries come first, in the parent's order.
            std::map<std::int32_t, std::int32_t> inParent(parent.entries.begin(), parent.entries.end());
            std::size_t inherited = 0;
            while (inherited < child->entries.size() && inParent.count(child->entries[inherited].first) &&
                   inParent[child->entries[inherited].first] == child->entries[inherited].second)
                ++inherited;
            std::set<std::int32_t> kept;
            for (std::size_t e = 0; e < inherited; ++e) kept.insert(child->entries[e].first);
            for (std::int32_t k = 0; k < static_cast<std::int32_t>(pass.candidates.size()); ++k)
                if (!kept.count(k)) EXPECT_EQ(search.maxUses(k, demand, stock), 0) << "keep " << keep;
        }
    });
}

}  // namespace
}  // namespace qz::cutting::testing
