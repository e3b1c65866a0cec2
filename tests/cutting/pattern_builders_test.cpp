// What both pattern builders promise, whatever the task.
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "cutting/depth_first_builder.h"
#include "cutting/genetic_builder.h"
#include "cutting/pattern_validity.h"
#include "optimizer_fixtures.h"
#include "tools/process_monitor.h"

namespace qz::cutting::testing {
namespace {

using Builder = std::shared_ptr<Pattern> (*)(const std::shared_ptr<SheetScheme>&,
                                             const std::shared_ptr<Task>&, tools::ProcessMonitor&);

// The two builders share one signature, so a test can loop over them and put the name into its
// failure messages. testPower reaches only the OptimizerState built in checkRandomInstances; the
// other tests choose their own power.
struct NamedBuilder {
    const char* name;
    Builder build;
    double testPower;  // the genetic builder's generations cost more
};

// The order matters: the random-instance tests pick the depth-first entry as builders[0] and the
// genetic one as builders[1].
const NamedBuilder builders[] = {{"depth-first", &buildPatternDfs, 1},
                                 {"genetic", &buildPatternGenetic, 0}};

// No lines give an empty string, so comparing the result with "" asserts that there are no faults
// and prints them all when there are some.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

//  +---------+---------+
//  |  1.0 ×  |  1.0 ×  |
//  |   0.5   |   0.5   |   sheet 2.0 × 1.0, kerf 0
//  +---------+---------+
//  |         |         |
//  +---------+---------+
TEST(PatternBuildersTest, ExactFitIsFilledCompletely) {
    tools::ProcessMonitor monitor;
    for (const auto& builder : builders) {
        for (bool rotable : {false, true}) {
            OptimizerState state(1);
            // With a kerf of 0 the four parts take exactly 4 × 1.0 × 0.5 = 2.0, the whole sheet. A
            // kerf above 0 would leave no room for the fourth part.
            auto tool = machine(0);
            auto task = makeTask({{1.0, 0.5, rotable, 4}});
            auto pattern = builder.build(format(tool, 2.0, 1.0), task, monitor);
            EXPECT_NEAR(pattern->partsArea(), 2.0, 1e-12) << builder.name << " rotable " << rotable;
            // Rotable parts may be laid either way round, yet both orientations have to end up in
            // a single batch. ASSERT also guards the index [0] on the next check.
            ASSERT_EQ(pattern->partBatches().size(), 1u);
            EXPECT_EQ(pattern->partBatches()[0]->quantity, 4) << builder.name;
            EXPECT_EQ(joined(patternTreeFaults(*pattern)), "") << builder.name;
        }
    }
}

// Random machines, formats and tasks, half of them on long sheets: every
// tree is sound and takes no more parts than asked.
void checkRandomInstances(const NamedBuilder& builder, int count) {
    tools::ProcessMonitor monitor;
    // The fixed seed gives both builders the same starting point for their instances, and the
    // index i used as the optimizer seed lets one failing instance be repeated.
    std::mt19937 random(2024);
    int placedSomething = 0;
    for (int i = 0; i < count; ++i) {
        auto instance = randomInstance(random, i % 2 == 1);
        OptimizerState state(builder.testPower, static_cast<std::uint32_t>(i));
        // The builder works on a copy because the depth-first one counts its task down.
        // instance.task keeps the full demand, against which both the first pattern and the
        // refilled one are checked.
        auto task = copyTask(*instance.task);
        auto pattern = builder.build(instance.format, task, monitor);
        const std::string where = std::string(builder.name) + " instance " + std::to_string(i);
        ASSERT_EQ(joined(patternTreeFaults(*pattern)), "") << where;
        ASSERT_EQ(joined(demandFaults(*pattern, *instance.task)), "") << where;
        if (!pattern->rootNode->isLeaf()) ++placedSomething;
        // Only the depth-first builder goes through the refill, since that step relies on the task
        // holding just the parts not yet placed.
        if (builder.build == &buildPatternDfs) {
            // The task was counted down by what the pattern holds: refill the
            // pattern with what is left.
            auto refilled = refillPattern(pattern, task, monitor);
            ASSERT_EQ(joined(patternTreeFaults(*refilled)), "") << where << " refill";
            ASSERT_EQ(joined(demandFaults(*refilled, *instance.task)), "") << where << " refill";
            // Refilling may add parts but must not lose area; the tolerance only absorbs rounding
            // in the sums.
            EXPECT_GE(refilled->partsArea(), pattern->partsArea() - 1e-12) << where;
        }
    }
    // The instances are meant to be mostly solvable.
    EXPECT_GT(placedSomething, count * 3 / 4) << builder.name;
}

TEST(PatternBuildersTest, EveryDepthFirstTreeIsValid) { checkRandomInstances(builders[0], 300); }

// Fewer instances: every generation decodes the whole population.
TEST(PatternBuildersTest, EveryGeneticTreeIsValid) { checkRandomInstances(builders[1], 150); }

TEST(PatternBuildersTest, SameSeedSamePattern) {
    tools::ProcessMonitor monitor;
    std::mt19937 random(77);
    for (int i = 0; i < 6; ++i) {
        auto instance = randomInstance(random, i % 2 == 1);
        for (const auto& builder : builders) {
            // Both runs start from a new OptimizerState with the same seed and from a new copy of
            // the task. Reusing the task would let the first run's countdown change the second.
            // The trees are compared as text, because the two runs build separate node objects.
            std::string trees[2];
            for (auto& tree : trees) {
                OptimizerState state(1, 4321);
                tree = describeTree(*builder.build(instance.format, copyTask(*instance.task), monitor)->rootNode);
            }
            EXPECT_EQ(trees[0], trees[1]) << builder.name << " " << i;
        }
    }
}

TEST(PatternBuildersTest, NothingToCutGivesAnUncutPattern) {
    struct Case {
        const char* name;
        bool anyCutType;
        std::vector<PartSpec> parts;
    };
    // In the last case neither part may be turned: 2.5 is wider than the 2.0 sheet, and 1.5 is
    // higher than its 1.0. The second part would fit on its side, so the case also fails if a
    // builder ignores the rotation flag.
    const Case cases[] = {
        {"machine without cut types", false, {{0.3, 0.2, true, 5}}},
        {"task without batches", true, {}},
        {"parts larger than the sheet", true, {{2.5, 0.2, false, 5}, {0.3, 1.5, false, 1}}},
    };
    tools::ProcessMonitor monitor;
    for (const auto& c : cases) {
        for (const auto& builder : builders) {
            OptimizerState state(1);
            // Each run gets its own machine, so the cut types switched off for one case don't
            // carry over to the next.
            auto tool = machine(0.004);
            tool->enableHsOperation(c.anyCutType);
            tool->enableVsOperation(c.anyCutType);
            tool->enableChsOperation(c.anyCutType);
            tool->enableCvsOperation(c.anyCutType);
            auto pattern = builder.build(format(tool, 2, 1), makeTask(c.parts), monitor);
            ASSERT_TRUE(pattern->rootNode);
            EXPECT_TRUE(pattern->rootNode->isLeaf()) << c.name << ", " << builder.name;
        }
    }
}

TEST(PatternBuildersTest, StopRequestedBeforehandReturnsAtOnce) {
    tools::ProcessMonitor monitor;
    // The flag is set before the first build and stays set for both builders. Whatever they return
    // must still be a sound tree within the demand, whether or not it holds parts.
    monitor.stopRequested = true;
    for (const auto& builder : builders) {
        OptimizerState state(10);
        auto task = makeTask({{0.3, 0.2, true, 40}, {0.25, 0.15, false, 30}});
        // Taken before the build, because the builder may change the quantities in task.
        const auto demand = copyTask(*task);
        auto pattern = builder.build(format(machine(0.004), 4, 1), task, monitor);
        EXPECT_EQ(joined(patternTreeFaults(*pattern)), "") << builder.name;
        EXPECT_EQ(joined(demandFaults(*pattern, *demand)), "") << builder.name;
    }
}

// The checker itself: each kind of fault in a sound tree is reported.
TEST(PatternValidityTest, FaultsAreFound) {
    tools::ProcessMonitor monitor;
    OptimizerState state(1);
    auto tool = machine(0.004);
    // The low limit is what makes the \"parts too deep\" case work: it later sets the root's level
    // to 3, well above 1.
    tool->maxCutLevel = 1;
    auto task = makeTask({{0.5, 0.3, false, 6}});
    // Building from a copy leaves task at its full demand of 6, which the demand checks at the end
    // start from.
    const auto sound = buildPatternDfs(format(tool, 2, 1), copyTask(*task), monitor);
    ASSERT_FALSE(sound->rootNode->isLeaf());
    ASSERT_EQ(joined(patternTreeFaults(*sound)), "");
    // The pattern refers to this same machine object, so switching its cut types also affects
    // patterns that are already built.
    const auto enableAll = [&](bool flag) {
        tool->enableHsOperation(flag);
        tool->enableVsOperation(flag);
        tool->enableChsOperation(flag);
        tool->enableCvsOperation(flag);
    };
    struct Case {
        const char* name;
        // A std::function rather than a plain function pointer, because one case captures
        // enableAll.
        std::function<void(Pattern&)> spoil;
        const char* expected;  // part of the fault's line
    };
    // Each case breaks one rule and names the words its fault must contain. For the block case,
    // nine parts need at least 9 × 0.3 = 2.7 in either direction, more than the 2.0 × 1.0 sheet
    // has.
    const Case cases[] = {
        {"child on a larger piece",
         [](Pattern& p) { p.rootNode->lbNode->sheet = sheet(3, 3); }, "does not lie on its piece"},
        {"piece that the cut does not leave",
         [](Pattern& p) { p.rootNode->operation->rtResult = sheet(0.1, 0.1); }, "leaves pieces other"},
        {"block larger than the sheet",
         [](Pattern& p) { p.rootNode->operation->quantity = 9; }, "larger than its sheet"},
        {"cut type the machine lacks",
         [&](Pattern&) { enableAll(false); },
         "machine lacks"},
        {"wrong level", [](Pattern& p) { p.rootNode->lbNode->cutLevel = 5; }, "wrong level"},
        {"parts too deep", [](Pattern& p) { p.rootNode->cutLevel = 3; }, "level limit"},
    };
    for (const auto& c : cases) {
        auto spoilt = sound->clone();
        // The clone shares operations: give it its own copy of the root's.
        spoilt->rootNode->operation = std::make_shared<CutOperation>(*sound->rootNode->operation);
        // Undoes the case that switches every cut type off; otherwise all later cases would report
        // that fault as well.
        enableAll(true);
        c.spoil(*spoilt);
        const auto faults = joined(patternTreeFaults(*spoilt));
        // Searching for a fragment lets one spoilt field cause further faults without failing the
        // test.
        EXPECT_NE(faults.find(c.expected), std::string::npos) << c.name << ": " << faults;
    }
    auto fewer = copyTask(*task);
    fewer->parts[0]->quantity = 1;
    // Lowering the demand below what the pattern holds must be reported, and so must parts of a
    // scheme that the task doesn't list at all, which count as asked 0.
    EXPECT_NE(joined(demandFaults(*sound, *fewer)).find("asked 1"), std::string::npos);
    EXPECT_NE(joined(demandFaults(*sound, Task())).find("asked 0"), std::string::npos);
}

}  // namespace
}  // namespace qz::cutting::testing
