/*
 * Gives calendar time from the system clock, or from a process-wide fixed value while a flag is
 * set.
 */
#include "tools/clock.h"

#include <atomic>
#include <chrono>

namespace qz::tools::clock {
namespace {

std::atomic<bool> fixed{false};
std::atomic<std::int64_t> fixedSeconds{0};

}  // namespace

std::int64_t nowSeconds() {
    if (fixed.load()) return fixedSeconds.load();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::tm localTime(std::int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&time, &local);
    return local;
}

ScopedFixedClock::ScopedFixedClock(std::int64_t seconds) {
    // Stored before the flag, so a thread that sees the flag set does not read an older time.
    fixedSeconds.store(seconds);
    fixed.store(true);
}

// The flag is shared by all instances: ending an inner one ends the outer one's hold too.
ScopedFixedClock::~ScopedFixedClock() { fixed.store(false); }

void ScopedFixedClock::set(std::int64_t seconds) { fixedSeconds.store(seconds); }

void ScopedFixedClock::advance(std::int64_t seconds) { fixedSeconds.fetch_add(seconds); }

}  // namespace qz::tools::clock
