// Waiting for what a simulated step leads to, with a deadline, instead of
// for a fixed time: a key is done when its key-up has gone through the
// toolkit and nothing it queued is pending; a focus is done when it arrived.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/evtloop.h>
#include <wx/grid.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "support/screen_reads.h"
#include "support/wx_test.h"
#include "wx/window_manager_presence.h"

namespace qz::wx::testing {
namespace {

// A manager on a busy machine maps, places and activates a window late.
constexpr long placingMs = 20000;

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

// Keeps from the windows the presses that the X server repeats while a key
// sent here is down. The test displays repeat no key (Xvfb -r), but another
// display may: a test thread held up between a key's press and its release
// under load then has the server press it again, and the second press acts
// on what the first one left (a row deleted elsewhere, refused, moved the
// cursor to the next row, which the repeat then copied). A repeat is a press
// of the same key with a later time than the press not yet released; the
// hook, key-down and character of one press share its time.
class RepeatedPressFilter : public wxEventFilter {
public:
    RepeatedPressFilter() { wxEvtHandler::AddFilter(this); }
    ~RepeatedPressFilter() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        if (type != wxEVT_CHAR_HOOK && type != wxEVT_KEY_DOWN && type != wxEVT_CHAR && type != wxEVT_KEY_UP)
            return Event_Skip;
        const auto& key = static_cast<const wxKeyEvent&>(event);
        const std::uint32_t hardwareKey = key.GetRawKeyFlags();
        if (type == wxEVT_KEY_UP) {
            down_.erase(hardwareKey);
            return Event_Skip;
        }
        const auto [press, first] = down_.emplace(hardwareKey, key.GetTimestamp());
        return first || press->second == key.GetTimestamp() ? Event_Skip : Event_Processed;
    }

private:
    std::map<std::uint32_t, long> down_;  // the time of each key's press, until its release
};

// Sends the keys, then waits for `keys` key-ups and for the events they queued.
void sendAndWait(const std::function<void()>& send, int keys, const char* what) {
    const RepeatedPressFilter once;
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

bool putOnClipboard(const wxString& text) {
    wxClipboardLocker locker;
    if (!locker) return false;
    wxTheClipboard->UsePrimarySelection(false);
    return wxTheClipboard->SetData(new wxTextDataObject(text));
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

namespace {

// A window the manager mapped under the active one, as it may when its user
// time is older, is brought up as a user would: raised after a second,
// chosen as from a task bar after three.
class BroughtUp {
public:
    explicit BroughtUp(wxWindow* top) : top_(top) {}
    void step() {
        if (!raised_ && watch_.Time() >= 1000) {
            top_->Raise();
            raised_ = true;
        } else if (!chosen_ && watch_.Time() >= 3000) {
            chosen_ = requestActivation(top_->GetLabel());
        }
    }

private:
    wxWindow* top_;
    wxStopWatch watch_;
    bool raised_ = false, chosen_ = false;
};

bool isActiveOnScreen(const wxWindow* top) {
    const auto active = screenAt(wxPoint()).active;
    return active && active->title == top->GetLabel().utf8_string();
}

}  // namespace

bool waitActive(wxWindow* window) {
    auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window));
    if (!top || !windowManagerRunning()) return true;
    BroughtUp user(top);
    const bool active = waitUntil([&] {
        yieldFor(20);
        if (isActiveOnScreen(top)) return true;
        user.step();
        return false;
    }, placingMs);
    if (!active)
        ADD_FAILURE() << "\"" << top->GetTitle().utf8_string() << "\" did not become the active window within "
                      << placingMs << " ms; the active window " << describe(screenAt(wxPoint()).active);
    return active;
}

std::optional<wxPoint> aimAt(const wxWindow* target, const wxPoint& clientPoint) {
    auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(const_cast<wxWindow*>(target)));
    if (!top) {
        ADD_FAILURE() << "no top-level window to click in";
        return std::nullopt;
    }
    const bool managed = windowManagerRunning();
    const std::string title = top->GetTitle().utf8_string();
    struct Reading {
        wxPoint aim;
        ScreenView view;
        bool operator==(const Reading& other) const { return aim == other.aim && view == other.view; }
    };
    auto ours = [&title](const std::optional<ScreenWindow>& window) {
        return window && window->title == title;
    };
    auto clickable = [&](const Reading& reading) {
        return ours(reading.view.atPoint) && (!managed || ours(reading.view.active));
    };
    std::optional<Reading> last;
    Reading now;
    BroughtUp user(top);
    wxStopWatch watch;
    while (watch.Time() < placingMs) {
        yieldFor(50);
        if (!top->IsShownOnScreen() || !target->IsShownOnScreen()) {
            last.reset();
            continue;
        }
        // The toolkit asks X where the window's origin is now, so the point
        // and what X shows there are read together.
        now.aim = target->ClientToScreen(clientPoint);
        now.view = screenAt(now.aim);
        if (clickable(now) && last && *last == now) return now.aim;
        last = now;
        if (managed && !ours(now.view.active)) user.step();
    }
    ADD_FAILURE() << "no steady place to click in \"" << title << "\" within " << placingMs
                  << " ms: aimed at " << now.aim.x << "," << now.aim.y << ", X showed there "
                  << describe(now.view.atPoint) << ", the active window "
                  << (managed ? describe(now.view.active) : std::string("(no manager)"))
                  << "; the toolkit placed the window at " << top->GetScreenPosition().x << ","
                  << top->GetScreenPosition().y;
    return std::nullopt;
}

std::optional<wxPoint> aimAt(const wxWindow* target) {
    const wxSize size = target->GetClientSize();
    return aimAt(target, wxPoint(size.x / 2, size.y / 2));
}

namespace {

// Counts the toolkit's presses or releases of the left mouse button. A
// press soon after a click at the same place comes as a double click.
class MouseButtonCounter : public wxEventFilter {
public:
    explicit MouseButtonCounter(bool presses) : presses_(presses) { wxEvtHandler::AddFilter(this); }
    ~MouseButtonCounter() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        if (presses_ ? type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK : type == wxEVT_LEFT_UP)
            ++count;
        return Event_Skip;
    }

    int count = 0;

private:
    bool presses_;
};

constexpr bool presses = true, releases = false;

// Moves onto the target where it can be clicked, presses, and waits until
// the toolkit has seen `events` presses or releases (`ends`) and has run
// what they queued.
void onTarget(wxWindow* target, const wxPoint& clientPoint, const std::function<void()>& press,
              bool ends, int events) {
    const auto aim = aimAt(target, clientPoint);
    if (!aim) return;
    movePointer(*aim);
    MouseButtonCounter counter(ends);
    press();
    wxStopWatch watch;
    while (counter.count < events && watch.Time() < deadlineMs) yieldOnce();
    if (counter.count < events)
        ADD_FAILURE() << "the mouse at " << aim->x << "," << aim->y << ": " << counter.count << " of "
                      << events << " button events came back within " << deadlineMs << " ms";
    settle();
}

}  // namespace

void clickWithMouse(wxWindow* target) {
    const wxSize size = target->GetClientSize();
    clickWithMouse(target, wxPoint(size.x / 2, size.y / 2));
}

void clickWithMouse(wxWindow* target, const wxPoint& clientPoint) {
    onTarget(target, clientPoint, [] { wxUIActionSimulator().MouseClick(); }, releases, 1);
}

void doubleClickWithMouse(wxWindow* target, const wxPoint& clientPoint) {
    onTarget(target, clientPoint, [] { wxUIActionSimulator().MouseDblClick(); }, releases, 2);
}

bool openCellEditorWithDoubleClick(wxGrid& grid, int row, int column) {
    const wxRect cell = grid.CellToRect(row, column);
    doubleClickWithMouse(grid.GetGridWindow(),
                         grid.CalcScrolledPosition(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2)));
    return waitUntil([&grid] { return grid.IsCellEditControlShown(); });
}

void pressMouseOn(wxWindow* target, const wxPoint& clientPoint) {
    onTarget(target, clientPoint, [] { wxUIActionSimulator().MouseDown(); }, presses, 1);
}

void releaseMouseAt(const wxPoint& screenPoint) {
    movePointer(screenPoint);
    MouseButtonCounter counter(releases);
    wxUIActionSimulator().MouseUp();
    if (!waitUntil([&counter] { return counter.count > 0; }))
        ADD_FAILURE() << "the button's release at " << screenPoint.x << "," << screenPoint.y
                      << " did not come back within " << deadlineMs << " ms";
    settle();
}

bool waitActiveWindow(const std::function<bool(const std::string& title)>& wanted) {
    std::optional<ScreenWindow> last, now;
    const bool steady = waitUntil([&] {
        yieldFor(50);
        now = screenAt(wxPoint()).active;
        const bool same = now && wanted(now->title) && last == now;
        last = now;
        return same;
    });
    if (!steady) ADD_FAILURE() << "the active window stayed " << describe(now);
    return steady;
}

bool waitPlaced(const wxWindow* window) { return aimAt(window).has_value(); }

wxPoint screenCentre(const wxWindow* window) {
    const wxSize size = window->GetClientSize();
    return aimAt(window).value_or(window->ClientToScreen(wxPoint(size.x / 2, size.y / 2)));
}

bool runLoopUntil(const std::function<bool()>& done, long limitMs) {
    wxGUIEventLoop loop;
    wxStopWatch watch;
    wxTimer timer;
    bool met = false;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // Ended only while it is the active loop: ending another would end
        // the toolkit's innermost one, a modal dialog's.
        if (wxEventLoopBase::GetActive() != &loop) return;
        met = done();
        if (met || watch.Time() >= limitMs) loop.ScheduleExit();
    });
    timer.Start(20);
    loop.Run();
    timer.Stop();
    if (!met) ADD_FAILURE() << "the loop ran " << limitMs << " ms without the end awaited";
    return met;
}

bool runWhileUserWaits(const std::function<bool()>& done, long limitMs) {
    wxGUIEventLoop loop;
    const wxEventLoopActivator active(&loop);
    wxStopWatch watch;
    while (!done()) {
        if (watch.Time() >= limitMs) {
            ADD_FAILURE() << "the loop ran " << limitMs << " ms without the end awaited";
            return false;
        }
        // One pass of the loop; a wait with nothing to handle ends on a
        // clock of GLib's own, which wakes nothing of the toolkit's.
        loop.DispatchTimeout(20);
    }
    return true;
}

bool waitUntil(const std::function<bool()>& done, long limitMs) {
    wxStopWatch watch;
    while (!done()) {
        if (watch.Time() >= limitMs) return false;
        yieldOnce();
    }
    return true;
}

}  // namespace qz::wx::testing
