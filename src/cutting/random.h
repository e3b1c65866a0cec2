#pragma once
// The optimiser's own random generators. The pattern builders and the
// combination search draw 15-bit values from a linear congruential
// generator with one state per thread, which starts from 1 in every new
// thread; the basis builder draws from the minimal standard generator with
// one process-wide state that starts from 1. Seeding both makes a run
// repeatable; nothing in the optimiser seeds them by itself.
#include <cstdint>

namespace qz::cutting {

// The largest value nextRand returns.
inline constexpr std::int32_t randMax = 0x7fff;

// The next value, 0 to randMax, of the calling thread's generator:
// state × 214013 + 2531011, bits 16 to 30 of the new state.
std::int32_t nextRand();
// Restarts the calling thread's generator from seed.
void seedRand(std::uint32_t seed);

// One step of the minimal standard generator: state becomes
// 48271 × state mod (2^31 − 1) and is returned (1 to 2^31 − 2).
std::int32_t nextMinstd(std::int32_t& state);
// The next value of the process-wide minimal standard state.
std::int32_t drawMinstd();
// (drawMinstd() − 1) / (2^31 − 2): uniform in [0, 1).
double uniformMinstd();
// Restarts the process-wide state; a seed outside 1 to 2^31 − 2 is taken
// modulo 2^31 − 1, and 0 becomes 1 (0 would repeat for ever).
void seedMinstd(std::int64_t seed);

// Restarts the calling thread's 15-bit generator and the minimal standard
// generator from the same seed, for tests and benchmarks.
void seedOptimizerRandom(std::uint32_t seed);

}  // namespace qz::cutting
