#pragma once
// Whether a window manager frames the program's windows on its X display,
// and when it has let go of the windows closed.
#include <chrono>

namespace qz::wx {

// True while a manager that follows the standard window-manager hints runs
// on $DISPLAY: the root window names a check window, and that window exists
// and names itself. A stopped manager leaves the root's property behind, so
// the named window is asked too. False without an X display.
bool windowManagerRunning();

// Waits, at most `limit`, until the manager has let go of every window that
// was closed or hidden: it lists none that is gone, nor one withdrawn that
// it still frames. Until then its frame of such a window stays on the screen
// over what lay under it, which the windows there are not yet told to paint.
// Returns at once without a manager.
void waitForManagerToReleaseClosedWindows(std::chrono::milliseconds limit);

}  // namespace qz::wx
