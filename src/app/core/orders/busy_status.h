#pragma once
// Long operations show the busy cursor and a status message while they run.
// The window side implements the hook; without one nothing is shown.
#include <string>

namespace qz::Tavrin {

class IBusyStatus {
public:
    virtual ~IBusyStatus() = default;
    // Busy cursor on, message (already translated) in the status bar.
    virtual void beginBusy(const std::wstring& message) = 0;
    // Both taken back; never throws.
    virtual void endBusy() noexcept = 0;
};

// Shows the status for its lifetime, however the operation ends.
class ScopedBusyStatus {
public:
    ScopedBusyStatus(IBusyStatus* status, const std::wstring& message) : status_(status) {
        if (status_) status_->beginBusy(message);
    }
    ~ScopedBusyStatus() {
        if (status_) status_->endBusy();
    }
    ScopedBusyStatus(const ScopedBusyStatus&) = delete;
    ScopedBusyStatus& operator=(const ScopedBusyStatus&) = delete;

private:
    IBusyStatus* status_;
};

}  // namespace qz::Tavrin
