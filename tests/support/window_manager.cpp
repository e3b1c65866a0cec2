/*
 * Runs openbox for a test's scope, can pause it, and finds a close box from the active window's
 * frame. Only a manager started here sets pid_, and holdBack and the destructor signal nothing
 * else.
 */
#include "support/window_manager.h"

#include "support/wx_test.h"
#include "wx/window_manager_presence.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qz::wx::testing {

std::optional<wxPoint> closeBoxOfActiveWindow(const wxString& title) {
    const auto active = activeWindow();
    if (!active || active->title != title) return std::nullopt;
    const int titleBar = active->inside.y - active->frame.y;
    if (titleBar <= 0) return std::nullopt;
    // Half a bar's height in from the right edge and up from the bar's bottom: a frame at x 100,
    // 400 wide, whose 20 high bar ends at y 70, gives (490, 60).
    return wxPoint(active->frame.GetRight() + 1 - titleBar / 2, active->inside.y - titleBar / 2);
}

ScopedWindowManager::ScopedWindowManager() {
    if (windowManagerRunning()) {
        running_ = true;
        return;
    }
    // No session manager and no configuration of the developer's own: the
    // same manager on every machine.
    char program[] = "openbox";
    char noSession[] = "--sm-disable";
    char* argv[] = {program, noSession, nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "openbox", nullptr, nullptr, argv, environ) != 0) {
        ADD_FAILURE() << "openbox could not start (is the package installed?)";
        return;
    }
    pid_ = pid;
    running_ = waitUntil([] { return windowManagerRunning(); });
    EXPECT_TRUE(running_) << "openbox did not take the screen";
    // Let the manager adopt the windows that are already shown.
    yieldFor(200);
}

bool ScopedWindowManager::holdBack(std::chrono::milliseconds time) {
    if (pid_ <= 0) return false;
    // Assigning over a joinable thread would end the program; waiting also keeps an earlier
    // SIGCONT from cutting this pause short.
    if (resumer_.joinable()) resumer_.join();
    kill(pid_, SIGSTOP);
    resumer_ = std::thread([pid = pid_, time] {
        std::this_thread::sleep_for(time);
        kill(pid, SIGCONT);
    });
    return true;
}

ScopedWindowManager::~ScopedWindowManager() {
    // The pending SIGCONT goes first: a stopped process does not act on SIGTERM, and the pid may
    // be reused once waitpid has reaped it.
    if (resumer_.joinable()) resumer_.join();
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    // The windows it managed go back to the bare display.
    waitUntil([] { return !windowManagerRunning(); });
    yieldFor(100);
}

PointerPutBack::PointerPutBack() : at_(wxGetMousePosition()) {}

PointerPutBack::~PointerPutBack() { movePointer(at_); }

}  // namespace qz::wx::testing
