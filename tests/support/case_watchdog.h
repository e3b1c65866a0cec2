#pragma once
// The window tests' watchdog: a case that runs past its limit is named, the
// stacks of every thread of the process are printed, and the executable ends
// with a failure instead of waiting for CTest's timeout.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace qz::wx::testing {

class CaseWatchdog {
public:
    // Called on the watchdog's own thread with the name of the case that ran
    // past `limit`; the test main's handler does not return.
    using OnStuck = std::function<void(const std::string& testCase)>;

    CaseWatchdog(std::chrono::milliseconds limit, OnStuck onStuck);
    ~CaseWatchdog();
    CaseWatchdog(const CaseWatchdog&) = delete;
    CaseWatchdog& operator=(const CaseWatchdog&) = delete;

    void started(const std::string& testCase);
    void finished();

private:
    void watch();

    const std::chrono::milliseconds limit_;
    const OnStuck onStuck_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string running_;  // empty between cases
    std::chrono::steady_clock::time_point since_;
    unsigned long generation_ = 0;  // one per case started
    bool stopping_ = false;
    std::thread thread_;
};

// Prints the stacks of every thread of this process to standard error
// (through gdb, attached in batch mode) and ends the process with status 1.
[[noreturn]] void printStacksAndFail(const std::string& testCase, std::chrono::milliseconds limit);

}  // namespace qz::wx::testing
