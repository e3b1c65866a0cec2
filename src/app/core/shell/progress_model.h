#pragma once
// What the progress dialog shows at each tick of its timer, read from the
// run's monitor: the gauge, the share done, the time gone and the time left.
#include <cstdint>
#include <optional>
#include <string>

namespace qz::tools {
class ProcessMonitor;
}

namespace qz::Tavrin {

constexpr int progressGaugeRange = 1000;

// "hh:mm:ss"; hours have at least two digits and no upper limit.
std::wstring formatDuration(std::int64_t seconds);

// The remaining time is estimated only once a percent is done and half a
// minute has gone, and then only every ten seconds, so it does not flicker.
bool remainingTimeDue(double fraction, std::int64_t elapsedSeconds);

struct ProgressView {
    int gauge = 0;
    std::wstring percent;       // "12.3"
    std::wstring titleMessage;  // "Оптимизация{12.3%} - ", for the busy title
    std::wstring elapsed;
    std::optional<std::wstring> remaining;  // nothing: keep the last text
};

struct ProgressReading {
    double fraction = 0;
    std::int64_t elapsedSeconds = 0;
    std::int64_t remainingSeconds = 0;  // read only when due
};

ProgressView progressView(const ProgressReading& reading);

// One tick: nothing when no process is connected any more (the run ended),
// otherwise the view. The monitor's lock is held from the check to the last
// reading, so a run that ends meanwhile is seen at the next tick.
std::optional<ProgressView> readProgress(const tools::ProcessMonitor& monitor);

}  // namespace qz::Tavrin
