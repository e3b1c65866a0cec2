#pragma once
// The owner of an optimisation run's worker thread and of its progress
// monitor. The monitor is made before the thread and dies after it has been
// joined, so the worker never sees it go; the progress dialog polls
// isRunning and reads the monitor, the caller asks to stop and joins.
#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "tools/process_monitor.h"

namespace qz::Tavrin {

class OptimisationThread {
public:
    // The worker's body: runs on the worker thread with this owner's
    // monitor and returns its error text (empty when fine).
    using Job = std::function<std::wstring(tools::ProcessMonitor& monitor)>;

    OptimisationThread() = default;
    // Asks a running worker to stop and joins it.
    ~OptimisationThread();
    OptimisationThread(const OptimisationThread&) = delete;
    OptimisationThread& operator=(const OptimisationThread&) = delete;

    // Starts the worker; one run per owner (a second start is an error).
    void start(Job job);
    // Sets the monitor's stop flag; the worker ends at its next test of it.
    void requestStop();
    // True from start until the job has returned.
    bool isRunning() const { return running_.load(); }
    // Waits for the worker and returns its error text; afterwards the
    // thread is gone. Joining a run never started returns empty.
    std::wstring join();

    tools::ProcessMonitor& monitor() { return monitor_; }

private:
    tools::ProcessMonitor monitor_;
    std::atomic<bool> running_{false};
    std::wstring error_;  // written by the worker, read after join
    std::thread thread_;
};

}  // namespace qz::Tavrin
