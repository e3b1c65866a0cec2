#pragma once
// What a user sees of a dialog just opened under a window manager: framed,
// centred on the screen and whole (every button at its full height inside
// the window), and the close box that closes it.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/display.h>
#include <wx/toplevel.h>

#include <cstdlib>
#include <functional>
#include <optional>

#include "support/screen_reads.h"
#include "support/window_manager.h"
#include "support/wx_test.h"

namespace qz::wx::testing {

inline void eachButton(wxWindow* root, const std::function<void(wxButton*)>& visit) {
    for (wxWindow* child : root->GetChildren()) {
        if (auto* button = dynamic_cast<wxButton*>(child)) visit(button);
        if (!child->IsTopLevel()) eachButton(child, visit);
    }
}

// Waits until the manager has framed the window and it stands centred.
inline ::testing::AssertionResult opensWholeAndCentred(wxTopLevelWindow& window) {
    const wxRect screen = wxDisplay(0u).GetGeometry();
    const wxPoint middle(screen.x + screen.width / 2, screen.y + screen.height / 2);
    auto centre = [&window] {
        const wxRect frame = window.GetScreenRect();
        return wxPoint(frame.x + frame.width / 2, frame.y + frame.height / 2);
    };
    auto centred = [&] {
        const wxPoint at = centre();
        return std::abs(at.x - middle.x) <= 3 && std::abs(at.y - middle.y) <= 3;
    };
    waitUntil([&] { return window.IsShown() && window.GetSize() != window.GetClientSize() && centred(); });
    if (!centred()) {
        const ScreenView seen = screenAt(middle);
        return ::testing::AssertionFailure()
               << "centre at " << centre().x << "," << centre().y << ", the screen's at " << middle.x
               << "," << middle.y << "; X showed " << describe(seen.atPoint)
               << " at the screen's centre, the active window " << describe(seen.active);
    }
    const wxSize client = window.GetClientSize();
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    eachButton(&window, [&](wxButton* button) {
        const wxRect place = button->GetRect();
        if (place.height < button->GetBestSize().y || place.GetBottom() >= client.y)
            result = ::testing::AssertionFailure()
                     << "button \"" << button->GetLabel() << "\" " << place.height << " high at y "
                     << place.y << " (needs " << button->GetBestSize().y << ") in a client area "
                     << client.y << " high";
    });
    return result;
}

// A real click on the close box of the window manager's title bar, once the
// window is the active one and stands still where the manager shows it (a
// move the toolkit asked for reaches the screen a little later).
inline void clickCloseBox(wxTopLevelWindow& window) {
    if (!aimAt(&window)) return;
    std::optional<wxPoint> place;
    const bool steady = waitUntil([&] {
        yieldFor(50);
        const auto now = closeBoxOfActiveWindow(window.GetTitle());
        const bool same = now && place && *now == *place;
        place = now;
        return same;
    });
    ASSERT_TRUE(steady) << "no steady close box on the active window \"" << window.GetTitle()
                        << "\"; the active window was " << describe(screenAt(wxPoint()).active);
    clickAt(*place);
}

}  // namespace qz::wx::testing
