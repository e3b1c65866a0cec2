#pragma once
// Whether a window manager frames the program's windows on its X display.

namespace qz::wx {

// True while a manager that follows the standard window-manager hints runs
// on $DISPLAY: the root window names a check window, and that window exists
// and names itself. A stopped manager leaves the root's property behind, so
// the named window is asked too. False without an X display.
bool windowManagerRunning();

}  // namespace qz::wx
