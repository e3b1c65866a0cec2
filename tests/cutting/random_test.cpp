/*
 * Pins down the exact number sequences of two random generators, a 15-bit one and the minimal
 * standard one, since optimizer results depend on them. Each test seeds a generator, draws from it
 * and compares the values with known numbers, with std::minstd_rand or with a second run. The
 * 15-bit state belongs to the calling thread, so seeding and drawing have to happen on the same
 * thread.
 */
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cutting/random.h"

namespace qz::cutting {
namespace {

// Advances the calling thread's generator by count steps, so calling it without using the result
// is a way to move the state on.
std::vector<std::int32_t> draws(int count) {
    std::vector<std::int32_t> values;
    for (int i = 0; i < count; ++i) values.push_back(nextRand());
    return values;
}

// state × 214013 + 2531011 from 1: 2745024 >> 16 = 41, and so on.
const std::vector<std::int32_t> fromSeedOne = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};

TEST(RandomTest, FifteenBitGeneratorSequence) {
    seedRand(1);
    EXPECT_EQ(draws(8), fromSeedOne);
    seedRand(1);
    for (int i = 0; i < 100000; ++i) {
        const auto value = nextRand();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, randMax);
    }
}

TEST(RandomTest, EveryNewThreadStartsFromOne) {
    seedRand(99);
    draws(5);
    std::vector<std::int32_t> inThread;
    std::thread worker([&] { inThread = draws(8); });
    worker.join();
    EXPECT_EQ(inThread, fromSeedOne);
    // The worker's draws leave this thread's state alone.
    seedRand(99);
    const auto expected = draws(3);
    seedRand(99);
    std::thread other([] { draws(50); });
    other.join();
    EXPECT_EQ(draws(3), expected);
}

TEST(RandomTest, MinimalStandardGeneratorMatchesTheReference) {
    seedMinstd(1);
    std::minstd_rand reference(1);
    EXPECT_EQ(drawMinstd(), 48271);
    // Skips the value already drawn above, so both generators are in step for the loop.
    reference();
    for (int i = 0; i < 100000; ++i) ASSERT_EQ(drawMinstd(), static_cast<std::int32_t>(reference()));

    std::int32_t state = 1;
    EXPECT_EQ(nextMinstd(state), 48271);
    EXPECT_EQ(state, 48271);
    // The largest state stays in range: no overflow in the product.
    state = 2147483646;
    // The product with 48271 is about 1.04 × 10^14, far beyond 32 bits. The state is the modulus
    // minus one, so the result is 2147483647 − 48271 = 2147435376.
    EXPECT_EQ(nextMinstd(state), static_cast<std::int32_t>(std::minstd_rand(2147483646)()));
}

TEST(RandomTest, UniformDrawOfTheMinimalStandardGenerator) {
    seedMinstd(1);
    // The first state, 48271, is lowered by one before the division. The smallest state, 1, thus
    // gives exactly 0, and the largest stays just below 1.
    EXPECT_DOUBLE_EQ(uniformMinstd(), 48270.0 / 2147483646.0);
    for (int i = 0; i < 10000; ++i) {
        const double u = uniformMinstd();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
}

TEST(RandomTest, SeedsOutsideTheRangeOfTheMinimalStandardGenerator) {
    struct Case {
        std::int64_t seed;
        std::int32_t sameAs;
    };
    // Seeds are taken modulo 2147483647 into the positive range, so −1 becomes 2147483646. A
    // remainder of 0 is replaced by 1, because a zero state would produce only zeros.
    const Case cases[] = {{0, 1}, {2147483647, 1}, {2147483648, 1}, {-1, 2147483646}, {5, 5}};
    for (const auto& c : cases) {
        seedMinstd(c.sameAs);
        const auto expected = drawMinstd();
        seedMinstd(c.seed);
        EXPECT_EQ(drawMinstd(), expected) << c.seed;
    }
}

TEST(RandomTest, OneSeedRestartsBothGenerators) {
    seedOptimizerRandom(42);
    const auto small = draws(5);
    const auto large = drawMinstd();
    // Moves both generators away from where they were, so that only the new seeding can bring the
    // same values back.
    draws(17);
    drawMinstd();
    seedOptimizerRandom(42);
    EXPECT_EQ(draws(5), small);
    EXPECT_EQ(drawMinstd(), large);
}

}  // namespace
}  // namespace qz::cutting
