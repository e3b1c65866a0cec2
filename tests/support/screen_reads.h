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

// Asks the manager to activate this process's window with the given title as
// a user's choice (a pager's or task bar's request, which a manager does not
// refuse as it may an application's own). False when there is none.
bool requestActivation(const wxString& title);

// Asks this process's modal windows (the toolkit's own dialogs, run in
// loops of their own) to close, as the close box of their title bar does.
// The number asked.
int closeModalWindows();

}  // namespace qz::wx::testing
