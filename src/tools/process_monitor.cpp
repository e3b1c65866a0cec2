/*
 * Tracks nested progress as a stack of processes it does not own, outermost at the front.
 * Connecting pushes a process and tells the one below; disconnecting pops it and everything above.
 * A StepProcess uses these calls to scale its child's fraction into its open step, while a
 * UniformProcess is a leaf. The run's fraction and times are read from the front process. The
 * mutex is recursive because methods that hold it call one another.
 */
#include "tools/process_monitor.h"

#include <algorithm>
#include <limits>

#include "tools/clock.h"
#include "tools/errors.h"
#include "tools/logger.h"

namespace qz::tools {

using Lock = std::lock_guard<std::recursive_mutex>;

ProcessMonitor::~ProcessMonitor() {
    Lock lock(mutex_);
    // Clears the flags so that a process outliving the monitor does not call it from its
    // destructor.
    for (IProcess* process : stack_) process->connected_.store(false);
    stack_.clear();
}

void ProcessMonitor::connect(IProcess* process) {
    Lock lock(mutex_);
    QZ_ASSERT(!process->isConnected());
    // The parent is told before the push: if it refuses by throwing, the stack and the flag are
    // unchanged.
    if (!stack_.empty()) stack_.back()->onChildStarted(process);
    stack_.push_back(process);
    process->connected_.store(true);
}

void ProcessMonitor::disconnect(IProcess* process) {
    Lock lock(mutex_);
    QZ_ASSERT(process->isConnected());
    IProcess* lastCompletedProcess = nullptr;
    while (!stack_.empty()) {
        if (lastCompletedProcess == process) return;
        IProcess* top = stack_.back();
        stack_.pop_back();
        top->connected_.store(false);
        lastCompletedProcess = top;
        // The process being removed is not told about its child. With outer, middle and inner
        // stacked, disconnecting middle pops inner silently, then pops middle and tells outer.
        if (!stack_.empty() && stack_.back() != process) stack_.back()->onChildFinished(top);
    }
    QZ_ASSERT(lastCompletedProcess == process);
}

bool ProcessMonitor::isRunning() const {
    Lock lock(mutex_);
    return !stack_.empty();
}

double ProcessMonitor::getCurrentFraction() const {
    Lock lock(mutex_);
    QZ_ASSERT(isRunning());
    return stack_.front()->getCurrentFraction();
}

std::int64_t ProcessMonitor::getElapsedTime() const {
    Lock lock(mutex_);
    QZ_ASSERT(isRunning());
    return clock::nowSeconds() - stack_.front()->getStartTime();
}

std::int64_t ProcessMonitor::getRemainingTime() const {
    Lock lock(mutex_);
    const std::int64_t elapsed = getElapsedTime();
    if (elapsed <= 0) return 0;
    const double fraction = getCurrentFraction();
    if (!(fraction > 0)) return 0;  // nothing done yet: no rate to go by
    if (fraction >= 1) return 0;
    // At a fraction of 0.25 after 30 s this is 0.75 * 30 / 0.25 = 90 s. A tiny fraction can give a
    // huge value, so it is clamped before the cast, which is undefined out of range.
    const double remaining = (1 - fraction) * static_cast<double>(elapsed) / fraction;
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(remaining, lowest, highest));
}

IProcess::IProcess(ProcessMonitor& monitor)
    : startTime_(clock::nowSeconds()), monitor_(monitor) {}

IProcess::~IProcess() = default;

void IProcess::connectToMonitor() { monitor_.connect(this); }

void IProcess::disconnectFromMonitor() noexcept {
    try {
        // The check lets a process already popped along with an outer one, or by the monitor's
        // end, be destroyed without touching the monitor.
        if (isConnected()) monitor_.disconnect(this);
    } catch (...) {
        logSwallowed(L"IProcess::~IProcess", std::current_exception());
    }
}

std::unique_lock<std::recursive_mutex> IProcess::lockMonitor() const {
    return std::unique_lock<std::recursive_mutex>(monitor_.mutex());
}

StepProcess::StepProcess(ProcessMonitor& monitor) : IProcess(monitor) { connectToMonitor(); }

StepProcess::~StepProcess() { disconnectFromMonitor(); }

void StepProcess::beginStep(double share) {
    auto lock = lockMonitor();
    QZ_ASSERT(!hasChildProcess());
    if (stepShare_ > 0) completeStepLocked();
    stepShare_ = share;
}

void StepProcess::completeStep() {
    auto lock = lockMonitor();
    QZ_ASSERT(!hasChildProcess());
    completeStepLocked();
}

void StepProcess::completeStepLocked() {
    completedShare_ += stepShare_;
    // Zeroing the share makes a repeated call add nothing.
    stepShare_ = 0;
}

double StepProcess::getCompletedShare() const {
    auto lock = lockMonitor();
    return completedShare_;
}

bool StepProcess::hasChildProcess() const {
    auto lock = lockMonitor();
    return child_ != nullptr;
}

IProcess* StepProcess::getChildProcess() const {
    auto lock = lockMonitor();
    return child_;
}

double StepProcess::getCurrentFraction() const {
    auto lock = lockMonitor();
    // With 0.3 completed and an open step of 0.5, a child at one half gives 0.3 + 0.5 * 0.5 =
    // 0.55.
    if (child_) return completedShare_ + child_->getCurrentFraction() * stepShare_;
    return completedShare_;
}

void StepProcess::onChildStarted(IProcess* child) {
    auto lock = lockMonitor();
    QZ_ASSERT(!hasChildProcess());
    // The text names the fraction, the test is on the open step: a child
    // nested in no step would add nothing to the whole.
    checkAssertion(stepShare_ > 0, "getCurrentFraction() > 0", __FILE__, __LINE__);
    child_ = child;
}

void StepProcess::onChildFinished(IProcess* process) {
    auto lock = lockMonitor();
    QZ_ASSERT(getChildProcess() == process);
    child_ = nullptr;
    // A finished child closes its step, so the next child needs a beginStep() of its own.
    completeStepLocked();
}

UniformProcess::UniformProcess(ProcessMonitor& monitor, std::int32_t minimum,
                               std::int32_t maximum)
    : IProcess(monitor), minimum_(minimum), maximum_(maximum), current_(minimum) {
    connectToMonitor();
}

UniformProcess::~UniformProcess() { disconnectFromMonitor(); }

void UniformProcess::setCurrent(std::int32_t current) {
    auto lock = lockMonitor();
    current_ = current;
}

std::int32_t UniformProcess::getCurrent() const {
    auto lock = lockMonitor();
    return current_;
}

double UniformProcess::getCurrentFraction() const {
    auto lock = lockMonitor();
    if (maximum_ == minimum_) return 1;
    // Converted to double before subtracting, as the width can exceed a signed 32-bit integer:
    // INT32_MIN to INT32_MAX spans 4294967295.
    return (static_cast<double>(current_) - minimum_) /
           (static_cast<double>(maximum_) - minimum_);
}

// A counted range cannot host a nested process: connecting one on top throws before it is pushed.
void UniformProcess::onChildStarted(IProcess*) { QZ_ASSERT(false); }

void UniformProcess::onChildFinished(IProcess*) { QZ_ASSERT(false); }

}  // namespace qz::tools
