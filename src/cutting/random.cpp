#include "cutting/random.h"

namespace qz::cutting {
namespace {

constexpr std::int64_t minstdModulus = 2147483647;  // 2^31 − 1
constexpr std::int64_t minstdMultiplier = 48271;

// Each thread starts from 1, so a new worker repeats the sequence of the
// previous one unless somebody seeds it.
thread_local std::uint32_t randState = 1;

// Used by the one running optimisation worker only.
std::int32_t minstdState = 1;

}  // namespace

std::int32_t nextRand() {
    randState = randState * 214013u + 2531011u;
    return static_cast<std::int32_t>((randState >> 16) & 0x7fffu);
}

void seedRand(std::uint32_t seed) { randState = seed; }

std::int32_t nextMinstd(std::int32_t& state) {
    state = static_cast<std::int32_t>(minstdMultiplier * state % minstdModulus);
    return state;
}

std::int32_t drawMinstd() { return nextMinstd(minstdState); }

double uniformMinstd() { return (drawMinstd() - 1) / 2147483646.0; }

void seedMinstd(std::int64_t seed) {
    seed %= minstdModulus;
    if (seed < 0) seed += minstdModulus;
    minstdState = seed == 0 ? 1 : static_cast<std::int32_t>(seed);
}

void seedOptimizerRandom(std::uint32_t seed) {
    seedRand(seed);
    seedMinstd(seed);
}

}  // namespace qz::cutting
