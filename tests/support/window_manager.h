#pragma once
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <chrono>
#include <optional>
#include <thread>

#include "support/screen_reads.h"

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

    // Stops the manager this object started for that long, as a machine
    // busy with other work holds it back: the program meanwhile meets a
    // manager that lets go of a closed window late. It goes on by itself,
    // also while the test's own thread waits. False without a manager of
    // this object's own.
    bool holdBack(std::chrono::milliseconds time);

private:
    int pid_ = 0;
    bool running_ = false;
    std::thread resumer_;
};

// Puts the pointer back where it stood when made. Without a manager the
// keyboard follows the pointer, and the next case's keys must not land
// where a case left it.
class PointerPutBack {
public:
    PointerPutBack();
    ~PointerPutBack();
    PointerPutBack(const PointerPutBack&) = delete;
    PointerPutBack& operator=(const PointerPutBack&) = delete;

private:
    wxPoint at_;
};

// Where the manager drew the close box of the active window, on the screen,
// when that window's title is `title`: the top right corner of its title
// bar, found from the frame's edges that the manager announces on the window
// (_NET_FRAME_EXTENTS). openbox's default layout ends the title bar with the
// close box, about as wide as the bar is high.
std::optional<wxPoint> closeBoxOfActiveWindow(const wxString& title);

}  // namespace qz::wx::testing
