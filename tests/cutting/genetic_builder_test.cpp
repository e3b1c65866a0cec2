/*
 * Checks the genetic pattern builder step by step and as a whole: population size, random genes,
 * the crossing of two genes, the placing of a creature's genes on a sheet, the ranking of
 * creatures and the stop. Typically a test builds a task and a sheet format, constructs a
 * PatternBuilder2 and calls its steps directly or through run(). An OptimizerState has to come
 * before the builder, because it sets the power that decides the population and seeds the
 * generators behind the genes.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "cutting/cut_type.h"
#include "cutting/genetic_builder.h"
#include "cutting/pattern_validity.h"
#include "optimizer_fixtures.h"
#include "tools/process_monitor.h"

namespace qz::cutting::testing {
namespace {

// A machine with only the given cut type, kerf 4 mm, no strip limit.
std::shared_ptr<Tool> machineWith(CutType type, double kerf = 0.004) {
    auto tool = machine(kerf);
    tool->enableHsOperation(type == HS);
    tool->enableVsOperation(type == VS);
    tool->enableChsOperation(type == CHS);
    tool->enableCvsOperation(type == CVS);
    return tool;
}

TEST(GeneticBuilderTest, PopulationAndPatienceFollowThePower) {
    struct Case {
        double power;
        int half;
        int generations;  // when every generation is as good as the last: the patience
    };
    // The rows fit 100 + 100 × power for the half population and 1 + the whole part of the power
    // for the generations: 2.5 gives 350 and 3.
    const Case cases[] = {{0, 100, 1}, {1, 200, 2}, {2.5, 350, 3}};
    tools::ProcessMonitor monitor;
    for (const auto& c : cases) {
        OptimizerState state(c.power);
        // One part that every creature able to place it places the same way.
        PatternBuilder2 builder(makeTask({{1, 1, false, 1}}), format(machine(0.004), 4, 1), monitor);
        EXPECT_EQ(builder.halfPopulation, c.half) << c.power;
        EXPECT_EQ(builder.creatures.size(), 2u * c.half) << c.power;
        builder.run();
        EXPECT_EQ(builder.generations, c.generations) << c.power;
        EXPECT_NEAR(builder.pattern->partsArea(), 1.0, 1e-12) << c.power;
    }
}

TEST(GeneticBuilderTest, CreaturesHoldFourGenesPerBatch) {
    tools::ProcessMonitor monitor;
    OptimizerState state(0);
    PatternBuilder2 builder(makeTask({{0.5, 0.3, true, 4}, {0.2, 0.2, false, 2}, {0.3, 0.1, false, 9}}),
                            format(machine(0.004), 4, 1), monitor);
    auto& creature = *builder.creatures[0];
    builder.initCreature(creature);
    EXPECT_EQ(creature.genes.size(), 12u);
    EXPECT_EQ(creature.own.batch, 0);
    for (const auto& gene : creature.genes) {
        ASSERT_EQ(gene.counts.size(), 3u);
        EXPECT_EQ(gene.counts[gene.batch], gene.count);
        EXPECT_GE(gene.count, 1);
        EXPECT_LE(gene.count, builder.quantities[gene.batch]);
    }
}

TEST(GeneticBuilderTest, GeneSizeFollowsTheCutDirection) {
    struct Case {
        CutType type;
        double width4, height4;  // of a block of 4 parts 0.5 × 0.3, kerf 0.004
    };
    const Case cases[] = {{HS, 2.012, 0.3}, {CHS, 2.012, 0.3}, {VS, 0.5, 1.212}, {CVS, 0.5, 1.212}};
    tools::ProcessMonitor monitor;
    OptimizerState state(0);
    for (const auto& c : cases) {
        PatternBuilder2 builder(makeTask({{0.5, 0.3, false, 4}}), format(machineWith(c.type), 4, 2), monitor);
        // The count is random, so the fixed sizes are compared when a block of four turns up; the
        // flag makes the test fail if none of the 200 draws gives one.
        bool sawFour = false;
        for (int i = 0; i < 200; ++i) {
            PatternBuilder2::Gene gene;
            builder.randomGene(gene, i % 2 == 0);
            const bool vertical = ICutOperationType::byIndex(c.type).isVertical();
            // A row of n parts has n − 1 cuts between them. For n = 4 that is 4 × 0.5 + 3 × 0.004
            // = 2.012 across, or 4 × 0.3 + 3 × 0.004 = 1.212 down.
            const double run = 0.004 * (gene.count - 1) + (vertical ? 0.3 : 0.5) * gene.count;
            EXPECT_NEAR(gene.width, vertical ? 0.5 : run, 1e-12);
            EXPECT_NEAR(gene.height, vertical ? run : 0.3, 1e-12);
            if (gene.count == 4) {
                sawFour = true;
                EXPECT_NEAR(gene.width, c.width4, 1e-12);
                EXPECT_NEAR(gene.height, c.height4, 1e-12);
            }
        }
        EXPECT_TRUE(sawFour) << c.type;
    }
}

// Each draw moves the random sequence on, so one more or less would change the later genes for the
// same seed. Three draws are the base; a free batch and a rotable part add one each, five
// together.
TEST(GeneticBuilderTest, RandomGeneDraws) {
    struct Case {
        const char* name;
        bool rotable, firstBatch;
        int draws;
    };
    // Batch (unless fixed), orientation (rotable only), cut scheme, count, one unused.
    const Case cases[] = {
        {"fixed batch, not rotable", false, true, 3},
        {"fixed batch, rotable", true, true, 4},
        {"any batch, not rotable", false, false, 4},
        {"any batch, rotable", true, false, 5},
    };
    tools::ProcessMonitor monitor;
    OptimizerState state(0);
    for (const auto& c : cases) {
        PatternBuilder2 builder(makeTask({{0.5, 0.3, c.rotable, 4}, {0.5, 0.3, c.rotable, 4}}),
                                format(machine(0.004), 4, 1), monitor);
        PatternBuilder2::Gene gene;
        // countDraws reseeds the generator itself and finds how far the lambda moved it, so the
        // seed in state does not affect the number.
        EXPECT_EQ(countDraws([&] { builder.randomGene(gene, c.firstBatch); }), c.draws) << c.name;
    }
}

TEST(GeneticBuilderTest, CombinedGenesStackTwoBlocks) {
    tools::ProcessMonitor monitor;
    OptimizerState state(0);
    PatternBuilder2 builder(makeTask({{0.5, 0.3, false, 8}, {0.4, 0.5, false, 8}}),
                            format(machine(0.004), 4, 1.5), monitor);
    PatternBuilder2::Gene first, second, child;
    // No part is set here: this gene is passed as the second argument below, and the child takes
    // its part, batch and count from the gene passed first.
    first.width = 1.0, first.height = 0.3, first.counts = {2, 0}, first.batch = 0, first.count = 2;
    second.width = 0.8, second.height = 0.5, second.counts = {0, 2}, second.batch = 1, second.count = 2;
    second.part = builder.task->parts[1]->partScheme->part();
    second.cutScheme = builder.cutSchemes[0];
    bool sawSide = false, sawStacked = false;
    for (std::uint32_t seed = 1; seed < 20; ++seed) {
        // Peeks at the draw that decides the direction, then seeds again so that combineGenes gets
        // the same value. This works as long as the direction is the first thing combineGenes
        // draws.
        seedRand(seed);
        const bool side = nextRand() % 2 == 1;
        seedRand(seed);
        builder.combineGenes(child, second, first);
        (side ? sawSide : sawStacked) = true;
        // Side by side 1.804 × 0.5, stacked 1.0 × 0.804; the cut is the second's.
        EXPECT_NEAR(child.width, side ? 1.804 : 1.0, 1e-12);
        // Along the join the lengths add up with one kerf, 0.8 + 0.004 + 1.0 = 1.804 or 0.5 +
        // 0.004 + 0.3 = 0.804; across it the larger block counts.
        EXPECT_NEAR(child.height, side ? 0.5 : 0.804, 1e-12);
        EXPECT_EQ(child.counts, (std::vector<std::int32_t>{2, 2}));
        EXPECT_EQ(child.batch, 1);
        EXPECT_EQ(child.count, 2);
        EXPECT_EQ(child.part, second.part);
    }
    EXPECT_TRUE(sawSide);
    EXPECT_TRUE(sawStacked);
}

TEST(GeneticBuilderTest, CombinationLargerThanTheSheetIsReplaced) {
    tools::ProcessMonitor monitor;
    OptimizerState state(0);
    PatternBuilder2 builder(makeTask({{0.5, 0.3, false, 8}}), format(machine(0.004), 2, 1), monitor);
    PatternBuilder2::Gene wide;  // too wide side by side, too high stacked
    // Joined with itself the block is 3.004 wide against a sheet of 2, or 1.204 high against 1, so
    // the result does not depend on the direction drawn.
    wide.width = 1.5, wide.height = 0.6, wide.counts = {3}, wide.count = 3;
    wide.part = builder.task->parts[0]->partScheme->part();
    wide.cutScheme = builder.cutSchemes[0];
    PatternBuilder2::Gene child;
    builder.combineGenes(child, wide, wide);
    EXPECT_EQ(child.counts[0], child.count);  // a fresh single block
    EXPECT_LE(child.width, 2.0 + 1e-9);
    EXPECT_LE(child.height, 1.0 + 1e-9);
}

TEST(GeneticBuilderTest, PieceWithoutAFittingGeneAddsItsCubedArea) {
    tools::ProcessMonitor monitor;
    OptimizerState state(0);
    PatternBuilder2 builder(makeTask({{0.5, 0.3, false, 8}}), format(machine(0.004), 4, 1), monitor);
    PatternBuilder2::Creature creature;
    builder.initCreature(creature);
    creature.leftover = 0.5;
    PatternNode piece(sheet(0.2, 0.2), 1, byHorizontalCut);
    auto open = builder.quantities;
    EXPECT_EQ(builder.evaluate(creature, piece, open), 0);
    // The piece has area 0.04, raised by 0.000001 before cubing. Cubing makes one big remnant
    // weigh more than the same area in bits: 0.04 cubed is 0.000064, while two halves of 0.02 give
    // 0.000016 together.
    EXPECT_NEAR(creature.leftover, 0.5 + std::pow(0.040001, 3), 1e-15);
    EXPECT_TRUE(piece.isLeaf());
    EXPECT_EQ(open, builder.quantities);
}

TEST(GeneticBuilderTest, OwnGeneOpensTheSheet) {
    tools::ProcessMonitor monitor;
    OptimizerState state(0);
    PatternBuilder2 builder(makeTask({{0.5, 0.5, false, 8}}), format(machineWith(HS, 0), 4, 1), monitor);
    const auto part = builder.task->parts[0]->partScheme->part();
    const auto block = [&](int count) {
        PatternBuilder2::Gene gene;
        gene.width = 0.5 * count, gene.height = 0.5, gene.counts = {count}, gene.count = count;
        gene.part = part;
        gene.cutScheme = builder.cutSchemes[0];
        return gene;
    };
    PatternBuilder2::Creature creature;
    creature.own = block(1);
    creature.genes = {block(2), block(3), block(3)};
    auto open = builder.quantities;
    // At the root the own gene wins although a later gene wastes less.
    builder.evaluate(creature, *builder.pattern->rootNode, open);
    EXPECT_EQ(builder.pattern->rootNode->operation->quantity, 1);
    builder.pattern->rootNode->clear();
    // Elsewhere the least waste wins; the later of two equal genes is taken.
    PatternNode piece(sheet(4, 1), 1, byHorizontalCut);
    // The first call has already taken parts from open, so the second needs the full 8 again for
    // the sum at the end to hold.
    open = builder.quantities;
    builder.evaluate(creature, piece, open);
    EXPECT_EQ(piece.operation->quantity, 3);
    // The strip below takes 3 more; the pieces to the right lie at levels
    // the two-stage machine cannot reach.
    EXPECT_EQ(open[0], 8 - 3 - 3);
}

TEST(GeneticBuilderTest, CreatureOrderWithItsTolerance) {
    struct Case {
        const char* name;
        double fitnessA, leftoverA, fitnessB, leftoverB;
        bool aFirst, bFirst;
    };
    // A fitness gap above 0.001 decides alone, as 1.0 against 0.998 does despite the smaller
    // leftover. Within 0.001 the larger leftover goes first. Equal creatures must give false both
    // ways, as a strict order requires.
    const Case cases[] = {
        {"clearly fitter", 1.0, 0, 0.998, 5, true, false},
        {"within 0.001: more left over first", 1.0, 1, 1.0005, 2, false, true},
        {"within 0.001 the other way", 1.0009, 1, 1.0, 3, false, true},
        {"just outside 0.001", 1.0011, 0, 1.0, 9, true, false},
        {"equal", 1.0, 1, 1.0, 1, false, false},
    };
    for (const auto& c : cases) {
        PatternBuilder2::Creature a, b;
        a.fitness = c.fitnessA, a.leftover = c.leftoverA;
        b.fitness = c.fitnessB, b.leftover = c.leftoverB;
        EXPECT_EQ(PatternBuilder2::comesBefore(a, b), c.aFirst) << c.name;
        EXPECT_EQ(PatternBuilder2::comesBefore(b, a), c.bFirst) << c.name;
    }
}

// Nearness is not transitive: 1.0000 and 1.0006 count as equally fit, so do 1.0006 and 1.0012, but
// 1.0000 and 1.0012 do not. std::sort requires a strict weak order, which such a comparison does
// not give.
TEST(GeneticBuilderTest, SortingACrowdOfNearlyEqualCreatures) {
    tools::ProcessMonitor monitor;
    OptimizerState state(0);
    PatternBuilder2 builder(makeTask({{0.5, 0.3, false, 8}}), format(machine(0.004), 4, 1), monitor);
    // Fitness steps of 0.0006 chain creatures that are not all within 0.001.
    for (std::size_t i = 0; i < builder.creatures.size(); ++i) {
        builder.creatures[i]->fitness = 1 + 0.0006 * static_cast<double>(i % 7);
        builder.creatures[i]->leftover = static_cast<double>((i * 37) % 11);
    }
    std::vector<PatternBuilder2::Creature*> before;
    for (const auto& c : builder.creatures) before.push_back(c.get());
    builder.sortCreatures(builder.creatures.size());
    std::vector<PatternBuilder2::Creature*> after;
    for (const auto& c : builder.creatures) after.push_back(c.get());
    // Sorted by address, the two lists are equal exactly when no creature was lost or doubled.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
    // The top fitness is 1 + 6 × 0.0006 = 1.0036. The first place may lie up to two steps below
    // it, since leftover can put a nearly equal creature ahead.
    EXPECT_GE(builder.creatures[0]->fitness, 1.0024 - 1e-12);
}

// Six significant digits without trailing zeros are expected, as a stream writes by default: 1
// stays 1, and 1e-7 becomes 1e-07.
TEST(GeneticBuilderTest, ProgressLineFormat) {
    EXPECT_EQ(PatternBuilder2::ratioLine(0.5, 1.0 / 3), L"0.5 - 0.333333");
    EXPECT_EQ(PatternBuilder2::ratioLine(1, 0.25), L"1 - 0.25");
    EXPECT_EQ(PatternBuilder2::ratioLine(0.9876543, 1e-7), L"0.987654 - 1e-07");
}

TEST(GeneticBuilderTest, StopRequestedEndsAfterOneGeneration) {
    tools::ProcessMonitor monitor;
    // Set before run() and combined with a high power, so that the single generation is the effect
    // of the request and not of a short patience.
    monitor.stopRequested = true;
    OptimizerState state(10);
    auto task = makeTask({{0.3, 0.2, true, 20}, {0.25, 0.15, false, 7}});
    PatternBuilder2 builder(task, format(machine(0.004), 4, 1), monitor);
    builder.run();
    EXPECT_EQ(builder.generations, 1);
    EXPECT_TRUE(patternTreeFaults(*builder.pattern).empty());
    EXPECT_TRUE(demandFaults(*builder.pattern, *task).empty());
}

}  // namespace
}  // namespace qz::cutting::testing
