/*
 * Turns a reading of the run's monitor into the texts and gauge position of one timer tick.
 * readProgress samples the monitor and progressView formats the sample; both ask remainingTimeDue
 * with the same values, so a remaining time is shown only when it was really read.
 */
#include "app/core/shell/progress_model.h"

#include <mutex>

#include <boost/format.hpp>

#include "domains/unit_formats.h"
#include "tools/process_monitor.h"
#include "tools/translation.h"

namespace qz::Tavrin {

// Hours do not wrap at 24: 3725 gives 01:02:05 and 360000 gives 100:00:00.
std::wstring formatDuration(std::int64_t seconds) {
    return (boost::wformat(L"%1$02d:%2$02d:%3$02d") % (seconds / 3600) % ((seconds / 60) % 60) %
            (seconds % 60))
        .str();
}

// First true at 30 seconds; a tick that misses a multiple of ten waits for the next one.
bool remainingTimeDue(double fraction, std::int64_t elapsedSeconds) {
    return fraction >= 0.01 && elapsedSeconds > 29 && elapsedSeconds % 10 == 0;
}

ProgressView progressView(const ProgressReading& reading) {
    ProgressView view;
    // Truncated, so 0.1239 gives 123 of 1000.
    view.gauge = static_cast<int>(reading.fraction * progressGaugeRange);
    view.percent = domains::LinearUnits::instance().percent.toString(reading.fraction);
    view.titleMessage = tools::translate(L"Оптимизация") + L"{" + view.percent + L"%} - ";
    view.elapsed = formatDuration(reading.elapsedSeconds);
    if (remainingTimeDue(reading.fraction, reading.elapsedSeconds))
        view.remaining = formatDuration(reading.remainingSeconds);
    return view;
}

std::optional<ProgressView> readProgress(const tools::ProcessMonitor& monitor) {
    std::lock_guard<std::recursive_mutex> lock(monitor.mutex());
    if (!monitor.isRunning()) return std::nullopt;
    ProgressReading reading;
    reading.fraction = monitor.getCurrentFraction();
    reading.elapsedSeconds = monitor.getElapsedTime();
    if (remainingTimeDue(reading.fraction, reading.elapsedSeconds))
        reading.remainingSeconds = monitor.getRemainingTime();
    return progressView(reading);
}

}  // namespace qz::Tavrin
