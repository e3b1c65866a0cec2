#pragma once
// Helpers of the window folders' tests. wx is started once per test
// executable by wx_test_main.cpp, before any test runs.
#include <wx/window.h>

#include <functional>
#include <optional>
#include <string>

class wxGrid;
class wxToolBar;

namespace qz::wx::testing {

// Lets the toolkit process pending events for about the given time; there is
// no window manager under Xvfb, so every simulated step needs a few of these.
void yieldFor(int milliseconds = 50);

// Raises the top-level window of `window`, focuses `window` and yields;
// under a window manager, where the keys go to the active window only, once
// that top-level window is the active one (waitActive).
void focusAndYield(wxWindow* window);
// Under a window manager, waits until the top-level window of `window` is
// the active one, brought up as a user would when the manager mapped it
// under another (late on a busy machine, or for an older user time); false,
// with a test failure, after the deadline. True at once without a manager
// or for a window the manager does not frame (a pop-up).
bool waitActive(wxWindow* window);

// Simulated keys through the display (wxUIActionSimulator): each returns
// once the keys' key-ups have gone through the toolkit and what they queued
// has run, or fails the test after a deadline. Text: ASCII only.
void pressKey(int key, int modifiers = 0);
void typeText(const char* text);
// The text on the clipboard (not the primary selection), as a user copies
// it elsewhere; false when the clipboard cannot be opened.
bool putOnClipboard(const wxString& text);
// The real pointer through the display. A click is aimed only as a user
// would: once the target's top-level window is the active one (under a
// window manager), stands still where X shows it (two reads the same) and is
// the window seen at the point, so a dialog the manager has not yet placed,
// or placed under another window, is not missed. Each fails the test with
// what the screen showed when that does not come within the deadline.
//
// The point of the screen to aim at for a point of `target` (its client
// centre by default), once the target can be clicked there; none (with a
// test failure) after the deadline.
std::optional<wxPoint> aimAt(const wxWindow* target);
std::optional<wxPoint> aimAt(const wxWindow* target, const wxPoint& clientPoint);
// Clicks the left button on the target (its centre by default), twice for a double click.
void clickWithMouse(wxWindow* target);
void clickWithMouse(wxWindow* target, const wxPoint& clientPoint);
void doubleClickWithMouse(wxWindow* target, const wxPoint& clientPoint);
// Opens the editor of a grid's cell as a user does, with a double click on
// the cell's middle; whether the editor is shown before the deadline.
bool openCellEditorWithDoubleClick(wxGrid& grid, int row, int column);
// The centre of a native toolbar's tool, in the toolbar's client
// coordinates, where GTK laid it out; none when it has no place there.
std::optional<wxPoint> toolCentre(wxToolBar* bar, int id);
// Clicks the tool of the toolbar with the real pointer, aimed as
// clickWithMouse aims; fails the test when the tool's command does not come
// (a disabled tool) within the deadline.
void clickTool(wxToolBar* bar, int id);
// A drag: the left button pressed on a point of the target, the pointer
// moved (onto a point of another window, still held) and released there.
void pressMouseOn(wxWindow* target, const wxPoint& clientPoint);
void releaseMouseAt(const wxPoint& screenPoint);
// Moves the pointer to a point of the screen and waits until the toolkit sees it there.
void movePointer(const wxPoint& screenPoint);
// A click at a point of the screen that the caller found steady itself (the
// close box of a manager's title bar).
void clickAt(const wxPoint& screenPoint);
// Waits until the top-level window of `window` is shown where it stays, and
// is the active one under a window manager. False (with a test failure)
// after the deadline.
bool waitPlaced(const wxWindow* window);
// The centre of a window, on the screen, once it can be clicked there.
wxPoint screenCentre(const wxWindow* window);
// Runs the events that are pending and the idle updates after them.
void settle();
// The first window of type T below `window`, depth first; null when none.
template <class T>
T* firstBelow(wxWindow* window) {
    for (wxWindow* child : window->GetChildren()) {
        if (auto* found = dynamic_cast<T*>(child)) return found;
        if (auto* found = firstBelow<T>(child)) return found;
    }
    return nullptr;
}
// Long enough for a machine busy with other builds; only a failure waits it out.
constexpr long deadlineMs = 15000;
// Yields until done() holds; false after `limitMs`.
bool waitUntil(const std::function<bool()>& done, long limitMs = deadlineMs);
// Runs a loop of the toolkit's own until done() holds, false after
// `limitMs`: what the keys sent before it start then runs from a loop, as a
// user's action does in the program, not inside a yield (where the program
// cannot yield to paint and to follow the pointer before it waits).
bool runLoopUntil(const std::function<bool()>& done, long limitMs);
// Runs the toolkit's loop as the program's main loop runs it for a user who
// neither types nor moves the pointer, until done() holds; false (with a
// test failure) after `limitMs`. Nothing of the test's own wakes the
// toolkit's idle handling (the update-UI events) meanwhile, as a yield does
// at its end and a toolkit timer at each tick: what the windows show then
// is what the program shows that user.
bool runWhileUserWaits(const std::function<bool()>& done, long limitMs);

// Screenshots (scripts/screenshots.sh): tests named Screenshot* build a
// window in the state to show and call saveScreenshot. Without the
// environment variable QZ_SCREENSHOT_DIR they skip themselves:
//     if (!screenshotsRequested()) GTEST_SKIP() << "no QZ_SCREENSHOT_DIR";
bool screenshotsRequested();
// Shows the top-level window of `window`, lets it paint and writes its client
// area to QZ_SCREENSHOT_DIR/<name>.png; false (with a test failure) when the
// file could not be written.
bool saveScreenshot(wxWindow* window, const std::string& name);
// The whole screen, where windows stand as the manager placed them.
bool saveScreenScreenshot(const std::string& name);

}  // namespace qz::wx::testing
