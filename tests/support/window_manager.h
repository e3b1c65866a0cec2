#pragma once
// A window manager (openbox) on the tests' display for the cases where
// focus or placement matters as a user meets it. The ordinary window tests
// run without one; a case that needs it holds a ScopedWindowManager.

namespace qz::wx::testing {

class ScopedWindowManager {
public:
    // Starts openbox on $DISPLAY unless a window manager already runs there,
    // and waits until it has taken the screen; the test fails (and
    // running() is false) when it does not.
    ScopedWindowManager();
    // Stops the manager this object started and waits for it to leave.
    ~ScopedWindowManager();
    ScopedWindowManager(const ScopedWindowManager&) = delete;
    ScopedWindowManager& operator=(const ScopedWindowManager&) = delete;

    bool running() const { return running_; }

private:
    int pid_ = 0;
    bool running_ = false;
};

// True while a window manager announces itself on the display's root window.
bool windowManagerRunning();

}  // namespace qz::wx::testing
