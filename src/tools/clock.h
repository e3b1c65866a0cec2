#pragma once
// The calendar clock that the log and the progress monitor read. Tests can
// fix it to a chosen time with ScopedFixedClock.
#include <cstdint>
#include <ctime>

namespace qz::tools::clock {

// Whole seconds of calendar time (since the epoch).
std::int64_t nowSeconds();
// Local broken-down time of a calendar time.
std::tm localTime(std::int64_t seconds);

// While it lives, nowSeconds() returns its time instead of the system's.
class ScopedFixedClock {
public:
    explicit ScopedFixedClock(std::int64_t seconds);
    ~ScopedFixedClock();
    ScopedFixedClock(const ScopedFixedClock&) = delete;
    ScopedFixedClock& operator=(const ScopedFixedClock&) = delete;

    void set(std::int64_t seconds);
    void advance(std::int64_t seconds);
};

}  // namespace qz::tools::clock
