#pragma once
// Every event handler runs under this guard: an exception that escapes it is
// shown in the box "Ошибка" (through the message sink) and the loop goes on;
// what the handler changed before the error stays changed. An action of the
// user that met a lost database connection before it wrote anything runs
// once more on the connection opened anew, and only its second failure is
// shown.
#include <wx/app.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "wx/message_sink.h"

namespace qz::odbc {
class odbc_error;
}

namespace qz::wx {

// What a box shows of a database error: the driver's diagnostics (what()
// when there are none); for a lost connection only the line telling that it
// was lost and the action can be repeated when the server is back, for
// another desktop's write in the way the line telling so, for a duplicate
// key the line telling that a new record's key is taken (the driver's words
// go to the log).
std::wstring databaseErrorText(const odbc::odbc_error& error);

// The text shown for an escaping exception: databaseErrorText for a database
// error, what() of another standard exception, "Неизвестная ошибка" for
// anything else.
std::wstring errorTextOf(const std::exception_ptr& error);

// Asked before each action of the user (a menu command, by menu or key, a
// button or a choice in a list) with the event and the
// handler about to run it; false holds the action back. An exception from
// the gate is shown like a handler's and holds the action back too. One gate
// for the process; empty: every action runs.
using ActionGate = std::function<bool(wxEvent& event, wxEvtHandler* handler)>;
void setActionGate(ActionGate gate);

// The window an action's event comes from: its event object, or, for an
// event that names none, the window handling it. A key of a window's
// accelerator table reaches that window as a command naming no window.
wxWindow* actionSource(const wxEvent& event, wxEvtHandler* handler);

// What the dispatch asks to run an action once more after it met a lost
// database connection. While an action may still be repeated (mayRepeat of
// the mark taken before it), the errors it would show are held back; after
// it, the program makes the connection anew and the action runs again, its
// questions answered and its recorded dialogs given what the user gave them
// the first time (askRecorded). An action started from the event loop or
// from the loop of a dialog is repeated, not one run inside another's
// handler, nor one that showed another dialog of its own before it failed
// (the user would have to fill it in again, unasked): their errors are
// shown at once.
class LaterRepeat;

// Where the second run of an action can be made.
enum class RepeatPlace {
    none,  // nowhere: the errors held back are shown
    here,  // at once, where the first one ran
    // once the event is over, from the window that took the place of the one
    // it came from (made anew before the connection could be): repeatLater
    after,
};

class IActionRepeat {
public:
    virtual ~IActionRepeat() = default;
    // Taken before the action runs.
    virtual std::uint64_t writeMark() const = 0;
    // Whether a lost connection has been met and nothing written since mark.
    virtual bool mayRepeat(std::uint64_t mark) const = 0;
    // Opens the connection anew for the second run, or tells where that run
    // can be made. after is given only for a command event from a window.
    // An exception (the server still away) is shown in place of the held errors.
    virtual RepeatPlace prepareRepeat(wxEvent& event, wxEvtHandler* handler) = 0;
    // Takes the second run of an action for which prepareRepeat gave after:
    // it must end in repeat.runFrom or repeat.showHeld.
    virtual void repeatLater(std::shared_ptr<LaterRepeat> repeat) = 0;
};

// The second run of an action that could not run once more where it stood:
// the command, the window it came from, the answers of its first run and
// the errors it held back.
class LaterRepeat {
public:
    LaterRepeat(const wxCommandEvent& event, wxWindow* source, AnswerBook answers,
                std::vector<std::wstring> held);
    // The window the command came from; null once it is gone.
    wxWindow* source() const { return source_.get(); }
    // Sends the command once more from source, the window that took the
    // first one's place, as the user's action: its questions answered and
    // its recorded dialogs given what the first run was given, its errors
    // shown at once.
    void runFrom(wxWindow& source);
    // Shows what the first run held back: no second run can be made.
    void showHeld();

private:
    wxEventType type_;
    int id_;
    int intValue_;
    long extraLong_;
    wxString string_;
    wxWeakRef<wxWindow> source_;
    AnswerBook answers_;
    std::vector<std::wstring> held_;
};
// One for the process; null: every action runs once.
void setActionRepeat(IActionRepeat* repeat);

// Held while a dialog of an action runs that a second run of the action
// need not show again: its answer is written down (askRecorded), or it asks
// nothing (the progress of a run). Its loop, and the loops of the dialogs
// opened from it, leave the action free to run once more.
class ScopedRepeatableDialog {
public:
    ScopedRepeatableDialog();
    ~ScopedRepeatableDialog();
    ScopedRepeatableDialog(const ScopedRepeatableDialog&) = delete;
    ScopedRepeatableDialog& operator=(const ScopedRepeatableDialog&) = delete;
};

// Shows a database error as the dispatch shows an escaping one (held back
// like it while the action may still be repeated); the caller logs it.
void showDatabaseError(const odbc::odbc_error& error);

// Runs work; an exception is logged and shown as an error, then swallowed.
// Returns false when work threw.
bool runGuarded(const std::function<void()>& work);

// Shows the exception being handled (call inside a catch block).
void showCurrentException();

// A wxApp whose event dispatch, in the main loop and in every modal loop,
// runs under the guard. The application object derives from it.
class GuardedApp : public wxApp {
public:
    // Handlers of event tables and of Bind with a method reach the toolkit
    // through HandleEvent, other functors (lambdas) through CallEventHandler.
    void HandleEvent(wxEvtHandler* handler, wxEventFunction func, wxEvent& event) const override;
    void CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor,
                          wxEvent& event) const override;
    // Deferred calls (CallAfter) run outside any handler: guarded here. The
    // calls still queued after an error run on the next pass.
    void ProcessPendingEvents() override;
    // Called by the toolkit for an exception that escaped elsewhere in the
    // loop: shown, and the loop goes on.
    bool OnExceptionInMainLoop() override;
    // A loop of its own (a dialog) started inside an action of the user.
    void OnEventLoopEnter(wxEventLoopBase* loop) override;

private:
    static bool mayRun(wxEvtHandler* handler, wxEvent& event);
    // Runs call for the event, an action of the user once more when it may.
    static void dispatch(wxEvtHandler* handler, wxEvent& event, const std::function<void()>& call);
};

}  // namespace qz::wx
