// Waiting for what a simulated step leads to, with a deadline, instead of
// for a fixed time: a key is done when its key-up has gone through the
// toolkit and nothing it queued is pending; a focus is done when it arrived.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/stopwatch.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstring>
#include <functional>

#include "support/wx_test.h"
#include "wx/window_manager_presence.h"

namespace qz::wx::testing {
namespace {

constexpr long deadlineMs = 5000;

void yieldOnce() {
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_ALL);
    wxMilliSleep(2);
}

// Counts the key-ups of keys that are no modifier, as the toolkit handles them.
class KeyUpCounter : public wxEventFilter {
public:
    KeyUpCounter() { wxEvtHandler::AddFilter(this); }
    ~KeyUpCounter() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_KEY_UP) {
            switch (static_cast<wxKeyEvent&>(event).GetKeyCode()) {
                case WXK_SHIFT: case WXK_CONTROL: case WXK_ALT:
                    break;
                default:
                    ++count;
            }
        }
        return Event_Skip;
    }

    int count = 0;
};

// Sends the keys, then waits for `keys` key-ups and for the events they queued.
void sendAndWait(const std::function<void()>& send, int keys, const char* what) {
    KeyUpCounter counter;
    send();
    wxStopWatch watch;
    while (counter.count < keys && watch.Time() < deadlineMs) yieldOnce();
    if (counter.count < keys) {
        ADD_FAILURE() << what << ": " << counter.count << " of " << keys
                      << " keys came back within " << deadlineMs << " ms";
        return;
    }
    settle();
}

}  // namespace

void settle() {
    wxStopWatch watch;
    // What the keys' handlers queued (CallAfter, deferred editors), then idle updates.
    do yieldOnce();
    while (wxTheApp && wxTheApp->HasPendingEvents() && watch.Time() < deadlineMs);
    yieldOnce();
    yieldOnce();
}

void pressKey(int key, int modifiers) {
    sendAndWait([&] { wxUIActionSimulator().Char(key, modifiers); }, 1, "key");
}

void typeText(const char* text) {
    sendAndWait([&] { wxUIActionSimulator().Text(text); }, static_cast<int>(std::strlen(text)),
                text);
}

void movePointer(const wxPoint& screenPoint) {
    wxUIActionSimulator().MouseMove(screenPoint);
    if (!waitUntil([&] { return wxGetMousePosition() == screenPoint; }))
        ADD_FAILURE() << "the pointer did not reach " << screenPoint.x << "," << screenPoint.y;
    settle();
}

void clickAt(const wxPoint& screenPoint) {
    movePointer(screenPoint);
    wxUIActionSimulator().MouseClick();
    settle();
}

bool waitPlaced(const wxWindow* window) {
    auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(const_cast<wxWindow*>(window)));
    const bool managed = windowManagerRunning();
    // The manager gives a dialog the focus once it has framed and placed
    // it; a frame shown before the manager started is framed where it stood.
    const bool shown = waitUntil([&] {
        if (!top || !top->IsShownOnScreen()) return false;
        if (!managed || top->IsActive()) return true;
        return !dynamic_cast<wxDialog*>(top) && top->GetSize() != top->GetClientSize();
    });
    // And it stays where it is for a while.
    constexpr long stillMs = 100;
    wxPoint last = window->GetScreenPosition();
    wxStopWatch still;
    const bool settled = shown && waitUntil([&] {
        const wxPoint now = window->GetScreenPosition();
        if (now != last) {
            last = now;
            still.Start();
        }
        return still.Time() >= stillMs;
    });
    if (!settled) ADD_FAILURE() << "the window was not placed within " << deadlineMs << " ms";
    return settled;
}

wxPoint screenCentre(const wxWindow* window) {
    waitPlaced(window);
    const wxSize size = window->GetClientSize();
    return window->ClientToScreen(wxPoint(size.x / 2, size.y / 2));
}

bool waitUntil(const std::function<bool()>& done) {
    wxStopWatch watch;
    while (!done()) {
        if (watch.Time() >= deadlineMs) return false;
        yieldOnce();
    }
    return true;
}

}  // namespace qz::wx::testing
