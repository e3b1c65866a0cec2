// Real clicks are aimed as a user aims them: at a window that is the active
// one and stands still where the manager shows it.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include "support/screen_reads.h"
#include "support/window_manager.h"
#include "support/wx_test.h"

namespace qz::wx {
namespace {

// As a busy machine left it once: a window mapped under the program's
// frame, which the manager keeps active. The click meant for the window's
// button waits until the window is up, instead of landing on the frame.
// (openbox keeps a dialog over the other windows of its program, so the
// window under the frame is a second frame here.)
TEST(MouseAim, AClickWaitsForAWindowUnderTheActiveFrame) {
    testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"Tavrin Pro", wxDefaultPosition, wxSize(1000, 800));
    frame->CentreOnScreen();
    frame->Show();
    ASSERT_TRUE(testing::waitPlaced(frame));
    auto* window = new wxFrame(nullptr, wxID_ANY, L"Остаток листового материала");
    auto* cancel = new wxButton(window, wxID_CANCEL, L"Отменить");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(cancel, 0, wxALL, 40);
    window->SetSizer(sizer);
    window->SetClientSize(sizer->GetMinSize());
    window->CentreOnScreen();
    int clicks = 0;
    cancel->Bind(wxEVT_BUTTON, [&clicks](wxCommandEvent&) { ++clicks; });
    window->Show();
    ASSERT_TRUE(testing::waitPlaced(window));
    // The frame goes over the window, as the manager left it.
    ASSERT_TRUE(testing::requestActivation(frame->GetTitle()));
    // Where X shows the window's inside, not where the toolkit last heard it was.
    const wxPoint middle = window->ClientToScreen(wxPoint() + window->GetClientSize() / 2);
    ASSERT_TRUE(testing::waitUntil([&] {
        const auto seen = testing::screenAt(middle);
        return seen.active && seen.active->title == "Tavrin Pro" && seen.atPoint &&
               seen.atPoint->title == "Tavrin Pro";
    })) << "the frame did not come over the window: X showed "
         << testing::describe(testing::screenAt(middle).atPoint);
    testing::clickWithMouse(cancel);
    EXPECT_EQ(clicks, 1);
    window->Destroy();
    frame->Destroy();
}

}  // namespace
}  // namespace qz::wx
