/*
 * Watches test cases from a thread of its own and calls a handler when one runs past the limit.
 * started and finished change the state under the mutex and wake the thread, which then works out
 * anew what to wait for. printStacksAndFail has gdb print this process's stacks and then ends the
 * process.
 */
#include "support/case_watchdog.h"

#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

extern char** environ;

namespace qz::wx::testing {

// thread_ is declared last, so the mutex, the condition and the state exist before watch can touch
// them.
CaseWatchdog::CaseWatchdog(std::chrono::milliseconds limit, OnStuck onStuck)
    : limit_(limit), onStuck_(std::move(onStuck)), thread_([this] { watch(); }) {}

// Setting the flag under the mutex keeps the wake-up from falling between the thread's check and
// its wait. join also waits for a handler that is still running.
CaseWatchdog::~CaseWatchdog() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void CaseWatchdog::started(const std::string& testCase) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        running_ = testCase;
        since_ = std::chrono::steady_clock::now();
        ++generation_;
    }
    changed_.notify_all();
}

void CaseWatchdog::finished() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        running_.clear();
    }
    changed_.notify_all();
}

void CaseWatchdog::watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        if (running_.empty()) {
            changed_.wait(lock);
            continue;
        }
        // Remembered so that a case started during the wait is noticed, even under the same name,
        // and gets its own deadline.
        const unsigned long generation = generation_;
        const auto deadline = since_ + limit_;
        changed_.wait_until(lock, deadline, [&] {
            return stopping_ || generation_ != generation || running_.empty();
        });
        if (stopping_ || generation_ != generation || running_.empty()) continue;
        const std::string stuck = running_;
        running_.clear();  // reported once
        // Unlocked for the handler, which may take long, so that started and finished do not block
        // meanwhile.
        lock.unlock();
        onStuck_(stuck);
        lock.lock();
    }
}

void printStacksAndFail(const std::string& testCase, std::chrono::milliseconds limit) {
    std::cerr << "\n[  STUCK   ] " << testCase << " ran past " << limit.count() / 1000
              << " s; the stacks of every thread follow\n"
              << std::flush;
    // gdb attaches from a child process: allow it where ptrace is limited to
    // a process's ancestors.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    const std::string pid = std::to_string(getpid());
    // gdb's own output goes to standard error with ours; `timeout` ends a
    // gdb that cannot attach.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    std::string args[] = {"timeout", "120", "gdb", "-nx", "-batch", "-p", pid,
                          "-ex", "set pagination off", "-ex", "thread apply all bt"};
    char* argv[std::size(args) + 1];
    for (std::size_t i = 0; i < std::size(args); ++i) argv[i] = args[i].data();
    argv[std::size(args)] = nullptr;
    pid_t gdb = 0;
    if (posix_spawnp(&gdb, "timeout", &actions, nullptr, argv, environ) == 0) {
        int status = 0;
        // The process must stay alive until gdb is done, or there would be no stacks to read.
        waitpid(gdb, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            std::cerr << "gdb could not print the stacks (is it installed?)\n";
    } else {
        std::cerr << "gdb could not start\n";
    }
    posix_spawn_file_actions_destroy(&actions);
    std::cerr << "[  STUCK   ] " << testCase << ": the run ends here\n" << std::flush;
    // Skips static destructors and exit handlers, which could hang on whatever the stuck case
    // holds.
    std::_Exit(1);
}

}  // namespace qz::wx::testing
