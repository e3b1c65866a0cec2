#pragma once
// Simulated keyboard input for the window tests of this folder.
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "support/wx_test.h"

namespace qz::dpm::testing {

// Without a window manager the keyboard follows the pointer to a top-level
// window: the pointer goes over the window first, then the window is focused.
inline void focusForKeys(wxWindow* window) {
    wxUIActionSimulator().MouseMove(window->GetScreenPosition() + wxPoint(4, 4));
    wx::testing::settle();
    wx::testing::focusAndYield(window);
}

inline void type(const char* text) { wx::testing::typeText(text); }

inline void press(int key, int modifiers = wxMOD_NONE) { wx::testing::pressKey(key, modifiers); }

}  // namespace qz::dpm::testing
