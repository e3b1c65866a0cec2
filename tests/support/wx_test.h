#pragma once
// Helpers of the window folders' tests. wx is started once per test
// executable by wx_test_main.cpp, before any test runs.
#include <wx/window.h>

#include <functional>
#include <string>

namespace qz::wx::testing {

// Lets the toolkit process pending events for about the given time; there is
// no window manager under Xvfb, so every simulated step needs a few of these.
void yieldFor(int milliseconds = 50);

// Raises the top-level window of `window`, focuses `window` and yields.
void focusAndYield(wxWindow* window);

// Simulated keys through the display (wxUIActionSimulator): each returns
// once the keys' key-ups have gone through the toolkit and what they queued
// has run, or fails the test after a deadline. Text: ASCII only.
void pressKey(int key, int modifiers = 0);
void typeText(const char* text);
// The real pointer through the display: moves to a point of the screen and
// waits until the toolkit sees it there; clicks the left button at a point.
void movePointer(const wxPoint& screenPoint);
void clickAt(const wxPoint& screenPoint);
// Waits until the top-level window of `window` is shown where it stays:
// under a window manager it is mapped in the manager's own time and moved
// into a frame, so a point on the screen computed before that misses. False
// (with a test failure) after the deadline.
bool waitPlaced(const wxWindow* window);
// The centre of a window, on the screen, once the window is placed.
wxPoint screenCentre(const wxWindow* window);
// Runs the events that are pending and the idle updates after them.
void settle();
// Yields until done() holds; false after the deadline.
bool waitUntil(const std::function<bool()>& done);

// Screenshots (scripts/screenshots.sh): tests named Screenshot* build a
// window in the state to show and call saveScreenshot. Without the
// environment variable QZ_SCREENSHOT_DIR they skip themselves:
//     if (!screenshotsRequested()) GTEST_SKIP() << "no QZ_SCREENSHOT_DIR";
bool screenshotsRequested();
// Shows the top-level window of `window`, lets it paint and writes its client
// area to QZ_SCREENSHOT_DIR/<name>.png; false (with a test failure) when the
// file could not be written.
bool saveScreenshot(wxWindow* window, const std::string& name);

}  // namespace qz::wx::testing
