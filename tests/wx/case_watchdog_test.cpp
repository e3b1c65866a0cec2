// The window tests' watchdog: a case past its limit is named once, cases
// within it are not, and the test main ends a stuck run with its name and
// every thread's stack.
#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/filename.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/case_watchdog.h"

extern char** environ;

namespace qz::wx {
namespace {

using namespace std::chrono_literals;

class Reports {
public:
    void add(const std::string& testCase) {
        const std::lock_guard<std::mutex> lock(mutex_);
        cases_.push_back(testCase);
    }
    std::vector<std::string> cases() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return cases_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> cases_;
};

TEST(CaseWatchdog, NamesOnlyTheCaseThatRunsPastItsLimitAndOnlyOnce) {
    Reports reports;
    {
        testing::CaseWatchdog watchdog(200ms, [&](const std::string& c) { reports.add(c); });
        // Cases within the limit, together longer than it.
        for (const char* name : {"Fast.One", "Fast.Two", "Fast.Three"}) {
            watchdog.started(name);
            std::this_thread::sleep_for(100ms);
            watchdog.finished();
        }
        watchdog.started("Fast.Four");
        std::this_thread::sleep_for(100ms);
        watchdog.started("Slow.Case");  // a start without an end before it
        for (int i = 0; i < 500 && reports.cases().empty(); ++i) std::this_thread::sleep_for(10ms);
        std::this_thread::sleep_for(500ms);
        watchdog.finished();
    }
    EXPECT_EQ(reports.cases(), std::vector<std::string>{"Slow.Case"});
}

// Run only as the child of the next case.
TEST(CaseWatchdog, ProbeThatHangs) {
    if (!std::getenv("QZ_WATCHDOG_PROBE")) GTEST_SKIP() << "run by StuckCaseEndsTheRunWithItsNameAndStacks";
    for (;;) std::this_thread::sleep_for(50ms);
}

TEST(CaseWatchdog, StuckCaseEndsTheRunWithItsNameAndStacks) {
    const wxString outputFile = wxFileName::CreateTempFileName("qzwatchdog");
    const std::string output = outputFile.utf8_string();
    std::vector<std::string> environment = {"QZ_WATCHDOG_PROBE=1", "QZ_CASE_LIMIT_S=1"};
    for (char** variable = environ; *variable; ++variable) environment.emplace_back(*variable);
    std::vector<char*> envp;
    for (auto& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = "/proc/self/exe", filter = "--gtest_filter=CaseWatchdog.ProbeThatHangs";
    char* argv[] = {program.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Its start, its second of running and gdb's attach, with room.
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 1800 && !ended; ++i) {
        ended = waitpid(child, &status, WNOHANG) == child;
        if (!ended) std::this_thread::sleep_for(100ms);
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    std::ostringstream text;
    text << std::ifstream(output).rdbuf();
    wxRemoveFile(outputFile);
    ASSERT_TRUE(ended) << "the watchdog did not end the run:\n" << text.str();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << text.str();
    EXPECT_NE(text.str().find("[  STUCK   ] CaseWatchdog.ProbeThatHangs ran past 1 s"), std::string::npos)
        << text.str();
    // Every thread's stack, the stuck case's among them.
    EXPECT_NE(text.str().find("Thread 1"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("ProbeThatHangs"), text.str().rfind("ProbeThatHangs")) << text.str();
}

}  // namespace
}  // namespace qz::wx
