#pragma once
// Helpers of the window folders' tests. wx is started once per test
// executable by wx_test_main.cpp, before any test runs.
#include <wx/window.h>

namespace qz::wx::testing {

// Lets the toolkit process pending events for about the given time; there is
// no window manager under Xvfb, so every simulated step needs a few of these.
void yieldFor(int milliseconds = 50);

// Raises the top-level window of `window`, focuses `window` and yields.
void focusAndYield(wxWindow* window);

}  // namespace qz::wx::testing
