#pragma once
// Helpers of the window folders' tests. wx is started once per test
// executable by wx_test_main.cpp, before any test runs.
#include <wx/window.h>

#include <string>

namespace qz::wx::testing {

// Lets the toolkit process pending events for about the given time; there is
// no window manager under Xvfb, so every simulated step needs a few of these.
void yieldFor(int milliseconds = 50);

// Raises the top-level window of `window`, focuses `window` and yields.
void focusAndYield(wxWindow* window);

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
