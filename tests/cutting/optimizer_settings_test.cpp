/*
 * Checks how the optimiser's shared settings take their values, from the setters and from stored
 * options, and what happens to values out of range or not finite. The settings are one object
 * reached through optimizerSettings(), so tests that change them hold an OptimizerState, which
 * puts the old values back at the end.
 */
#include <cmath>
#include <limits>
#include <map>

#include <gtest/gtest.h>

#include "cutting/optimizer_settings.h"
#include "optimizer_fixtures.h"
#include "tools/property_registry.h"

namespace qz::cutting::testing {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(OptimizerSettingsTest, ValuesBeforeAnySetter) {
    // A new object is examined, not the shared one, which a setter may already have changed.
    const OptimizerSettings fresh;
    EXPECT_EQ(fresh.patternBuilderPower, 10);
    EXPECT_EQ(fresh.patternBuilder2Power, 10);
    EXPECT_EQ(fresh.combinationPower, 25);
    EXPECT_EQ(fresh.patternWeight, 0.4);
    EXPECT_FALSE(fresh.fastAlgorithm);
}

TEST(OptimizerSettingsTest, AlgorithmPowerSetsThreePowers) {
    struct Case {
        const char* name;
        double power;
        double builder, combination;  // expected
    };
    // The power is held to 0 to 10 and the combination power is twice that but at least 1: 0.3
    // would give 0.6 and becomes 1, while 0.6 gives 1.2.
    const Case cases[] = {
        {"user default", 1.0, 1, 2},
        {"quarter: 2p not above 1", 0.25, 0.25, 1},
        {"0.3: 2p not above 1", 0.3, 0.3, 1},
        {"half: 2p equal to 1", 0.5, 0.5, 1},
        {"just above half", 0.6, 0.6, 1.2},
        {"zero", 0, 0, 1},
        {"the highest", 10, 10, 20},
        // Out of range: clamped, so no builder gets an empty or huge population.
        {"negative", -3, 0, 1},
        {"huge", 1e9, 10, 20},
    };
    for (const auto& c : cases) {
        // No row expects 7 or its double 14, so a setter that did nothing would be noticed.
        OptimizerState state(7);  // something else first
        setAlgorithmPower(c.power);
        const auto& s = optimizerSettings();
        EXPECT_EQ(s.patternBuilderPower, c.builder) << c.name;
        EXPECT_EQ(s.patternBuilder2Power, c.builder) << c.name;
        EXPECT_EQ(s.combinationPower, c.combination) << c.name;
    }
}

TEST(OptimizerSettingsTest, ValuesThatAreNotFiniteAreIgnored) {
    OptimizerState state(2);
    setPatternWeight(0.3);
    // Clamping alone would not do here: it would turn inf into 10. The values from before, 2 with
    // its double 4 and 0.3, have to survive each round.
    for (double bad : {nan, inf, -inf}) {
        setAlgorithmPower(bad);
        setPatternWeight(bad);
        EXPECT_EQ(optimizerSettings().patternBuilderPower, 2);
        EXPECT_EQ(optimizerSettings().combinationPower, 4);
        EXPECT_EQ(optimizerSettings().patternWeight, 0.3);
    }
}

TEST(OptimizerSettingsTest, SettersKeepTheOtherValues) {
    OptimizerState state(3);
    setPatternWeight(0.25);
    setFastAlgorithm(true);
    EXPECT_EQ(optimizerSettings().patternBuilderPower, 3);
    EXPECT_EQ(optimizerSettings().patternWeight, 0.25);
    EXPECT_TRUE(optimizerSettings().fastAlgorithm);
    setAlgorithmPower(1);
    EXPECT_EQ(optimizerSettings().patternWeight, 0.25);
    EXPECT_TRUE(optimizerSettings().fastAlgorithm);
}

TEST(OptimizerSettingsTest, AlgorithmOptionsFromTheSettingsFile) {
    struct Case {
        const char* name;
        std::map<std::wstring, std::wstring> stored;  // name in "AlgorithmOptions" → text
        double power, combination, weight;
        bool fast;
    };
    // The weights fit 0.001 + 0.4 × cost with the cost held to 0 to 1, so 75 counts as 1 and gives
    // 0.401. Unreadable or infinite text leads to the user default, not to the value set before.
    const Case cases[] = {
        {"nothing stored: the user defaults", {}, 1, 2, 0.161, false},
        {"all three", {{L"power", L"2.5"}, {L"patternCost", L"1"}, {L"fastAlgorithm", L"true"}}, 2.5, 5, 0.401, true},
        {"negative power", {{L"power", L"-4"}}, 0, 1, 0.161, false},
        {"huge power", {{L"power", L"1e300"}}, 10, 20, 0.161, false},
        {"cost below 0", {{L"patternCost", L"-2"}}, 1, 2, 0.001, false},
        {"cost above 1", {{L"patternCost", L"75"}}, 1, 2, 0.401, false},
        {"text that is no number", {{L"power", L"много"}, {L"patternCost", L"x"}}, 1, 2, 0.161, false},
        {"not finite", {{L"power", L"nan"}, {L"patternCost", L"inf"}}, 1, 2, 0.161, false},
    };
    for (const auto& c : cases) {
        OptimizerState state(7);
        // The weight and the flag start out different from what the row expects, so values left
        // unapplied show up.
        setPatternWeight(0.9);
        setFastAlgorithm(!c.fast);
        tools::PropertyRegistry registry(L"no such folder/properties.xml");
        for (const auto& [name, text] : c.stored) registry.valueAt(L"AlgorithmOptions/" + name) = text;
        // The caller's current section must survive the call, although the options are read from
        // another one.
        registry.section = L"ViewOptions";
        applyAlgorithmOptions(registry);
        const auto& s = optimizerSettings();
        EXPECT_EQ(s.patternBuilderPower, c.power) << c.name;
        EXPECT_EQ(s.patternBuilder2Power, c.power) << c.name;
        EXPECT_EQ(s.combinationPower, c.combination) << c.name;
        EXPECT_NEAR(s.patternWeight, c.weight, 1e-12) << c.name;
        EXPECT_EQ(s.fastAlgorithm, c.fast) << c.name;
        EXPECT_EQ(registry.section, L"ViewOptions") << c.name;
    }
}

}  // namespace
}  // namespace qz::cutting::testing
