#pragma once
// What the X server shows, read on a connection of its own (the toolkit's
// answers what it has cached or asked for, which the window manager may not
// have done yet): the active window, and the top-level window a user sees at
// a point of the screen.
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/wx_test.h"

namespace qz::wx::testing {

// A top-level window of the screen as X has it: its title and where its
// client area stands.
struct ScreenWindow {
    std::string title;
    wxRect place;
    bool operator==(const ScreenWindow& other) const {
        return title == other.title && place == other.place;
    }
};

struct ScreenView {
    // The manager's active window; none on a bare display.
    std::optional<ScreenWindow> active;
    // The top-level window with a title that lies uppermost at the point.
    std::optional<ScreenWindow> atPoint;
    bool operator==(const ScreenView& other) const {
        return active == other.active && atPoint == other.atPoint;
    }
};

ScreenView screenAt(const wxPoint& point);

// "title" at x,y w×h, or "none": for the messages of failed checks.
std::string describe(const std::optional<ScreenWindow>& window);

// Yields until the manager's active window is one that `wanted` accepts by
// its title and stands still (two reads the same); false, with a test
// failure naming the active window, after the deadline.
bool waitActiveWindow(const std::function<bool(const std::string& title)>& wanted);

// The window that has the keyboard, of any program on the display: its
// title, the rectangle of its own window on the screen (what it shows) and
// that of the manager's frame around it.
struct ActiveWindow {
    wxString title;
    wxRect inside;
    wxRect frame;
};
std::optional<ActiveWindow> activeWindow();

// The active window once `sought` accepts it and it stands still where the
// manager put it (two reads the same, frame included); empty after the
// deadline (`limitMs`), with a test failure naming what the screen showed.
std::optional<ActiveWindow> waitSteadyActive(
    const std::function<bool(const ActiveWindow&)>& sought, long limitMs = deadlineMs);

// Each top-level window on the display, for a failure's message: its title,
// process, whether shown, its last user time and whether active.
std::string describeScreen();

// The titles of the top-level windows on the display, of every program.
std::vector<std::string> screenTitles();

// Whose windows requestActivation() looks among: a test's own, or also those
// of a program it started.
enum class WindowOwner { thisProcess, anyProcess };

// Asks the manager to activate the window with the given title as a user's
// choice (a pager's or task bar's request, which a manager does not refuse
// as it may an application's own). False when there is none.
bool requestActivation(const wxString& title, WindowOwner owner = WindowOwner::thisProcess);

// Asks this process's modal windows (the toolkit's own dialogs, run in
// loops of their own) to close, as the close box of their title bar does.
// The number asked.
int closeModalWindows();

// Asks every window of the display with the given title, of any program, to
// close as the close box of its title bar does. The number asked.
int requestClose(const wxString& title);

}  // namespace qz::wx::testing
