// The busy pointer while the user-interface thread waits and handles no
// event, as the X server shows it: read from another thread on a
// connection of its own, the pointer moved there by the server as a moved
// mouse moves it, under a window manager.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "support/screen_probe.h"
#include "support/window_manager.h"
#include "support/wx_test.h"
#include "wx/busy_pointer.h"

namespace qz::wx {
namespace {

using testing::CursorLook;

// The frame, with a text box, that the dialog stands over.
struct Frame {
    Frame() {
        window = new wxFrame(nullptr, wxID_ANY, L"Заказ", wxPoint(0, 0), wxSize(900, 700));
        panel = new wxPanel(window);
        text = new wxTextCtrl(panel, wxID_ANY, L"Шкаф-купе", wxPoint(20, 20), wxSize(300, 30));
        window->Show();
    }
    ~Frame() { window->Destroy(); }
    wxFrame* window;
    wxPanel* panel;
    wxTextCtrl* text;
};

// A record dialog's OK that waits on the user-interface thread (another
// desktop's lock), the busy pointer shown meanwhile; the pointer is moved
// over each place in turn and what the server shows there is read.
std::map<std::string, CursorLook> readWhileOkWaits(testing::ScreenProbe& probe, Frame& frame,
                                                  const wxPoint& pointerAtOk) {
    wxDialog dialog(frame.window, wxID_ANY, L"Остаток листового материала", wxDefaultPosition, wxSize(420, 300));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* code = new wxTextCtrl(&dialog, wxID_ANY, L"L1830E");
    auto* ok = new wxButton(&dialog, wxID_OK, L"OK");
    sizer->Add(code, 0, wxEXPAND | wxALL, 10);
    sizer->AddStretchSpacer();
    sizer->Add(ok, 0, wxALL, 10);
    dialog.SetSizer(sizer);

    std::map<std::string, wxPoint> places;
    std::map<std::string, CursorLook> seen;
    ok->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        const BusyPointer busy;
        std::thread reader([&] {
            for (const auto& [name, point] : places) {
                probe.movePointer(point);
                // The server shows the cursor of the window it moved onto
                // at once; a moment more for an animation's next frame.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                seen[name] = probe.cursor();
            }
        });
        reader.join();
        dialog.EndModal(wxID_OK);
    });
    dialog.CallAfter([&] {
        if (!testing::waitPlaced(&dialog)) return dialog.EndModal(wxID_CANCEL);
        places = {{"dialog", testing::screenCentre(&dialog)},
                  {"dialog's text box", testing::screenCentre(code)},
                  {"frame", frame.panel->GetScreenRect().GetBottomRight() - wxSize(30, 30)},
                  // Under the dialog's frame, not aimed at: the frame is not the active window.
                  {"frame's text box", frame.text->GetScreenRect().GetPosition() + wxSize(40, 15)}};
        testing::movePointer(pointerAtOk == wxDefaultPosition ? places["dialog's text box"] : pointerAtOk);
        testing::focusAndYield(ok);
        wxUIActionSimulator().Char(WXK_RETURN);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    return seen;
}

// Wherever the pointer stood when OK was pressed (over the dialog's text
// box, where GTK gave the dialog the text cursor, or over the frame, which
// GTK alone would have made the only busy window), it is the busy one over
// every window as long as the thread waits, and the arrow over the frame
// once it goes on.
TEST(BusyPointer, EveryShownWindowShowsItWhileTheThreadWaitsWhereverThePointerGoes) {
    const testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    testing::ScreenProbe probe;
    ASSERT_TRUE(probe.ok());
    Frame frame;
    const testing::PointerPutBack putBack;  // while a window of the program stands
    ASSERT_TRUE(testing::waitPlaced(frame.window));
    const wxPoint onFrame = frame.panel->GetScreenRect().GetBottomRight() - wxSize(30, 30);
    testing::movePointer(onFrame);
    const CursorLook arrow = probe.cursor();
    CursorLook busy;
    {
        const BusyPointer shown;
        testing::yieldFor(100);
        busy = probe.cursor();
    }
    testing::yieldFor(100);
    ASSERT_NE(busy, arrow) << describe(arrow);

    const struct {
        const char* name;
        wxPoint pointer;
    } starts[] = {{"OK pressed with the pointer on the dialog's text box", wxDefaultPosition},
                  {"OK pressed with the pointer on the frame", onFrame}};
    for (const auto& start : starts) {
        SCOPED_TRACE(start.name);
        const auto seen = readWhileOkWaits(probe, frame, start.pointer);
        ASSERT_EQ(seen.size(), 4u);
        for (const auto& [place, look] : seen) EXPECT_EQ(look, busy) << place << ": " << describe(look);
        testing::movePointer(onFrame);
        EXPECT_TRUE(testing::waitUntil([&] { return probe.cursor() == arrow; })) << describe(probe.cursor());
    }
}

}  // namespace
}  // namespace qz::wx
