#pragma once
// Every event handler runs under this guard: an exception that escapes it is
// shown in the box "Ошибка" (through the message sink) and the loop goes on;
// what the handler changed before the error stays changed. An action of the
// user that met a lost database connection before it wrote anything runs
// once more on the connection opened anew, and only its second failure is
// shown.
#include <wx/app.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace qz::odbc {
class odbc_error;
}

namespace qz::wx {

// What a box shows of a database error: the driver's diagnostics (what()
// when there are none), after a line telling that the connection was lost
// and the action can be repeated when the server is back, when it was.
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

// What the dispatch asks to run an action once more after it met a lost
// database connection. While an action may still be repeated (mayRepeat of
// the mark taken before it), the errors it would show are held back; after
// it, the program makes the connection anew and the action runs again, its
// questions answered and its recorded dialogs given what the user gave them
// the first time (askRecorded). Only an action started from the event loop
// itself is repeated, not one of a dialog that another action has opened,
// nor one that showed another dialog of its own before it failed (the user
// would have to fill it in again, unasked): their errors are shown at once.
class IActionRepeat {
public:
    virtual ~IActionRepeat() = default;
    // Taken before the action runs.
    virtual std::uint64_t writeMark() const = 0;
    // Whether a lost connection has been met and nothing written since mark.
    virtual bool mayRepeat(std::uint64_t mark) const = 0;
    // Opens the connection anew for the second run; false when the action
    // cannot run once more where it stands (its held errors are then shown).
    // An exception (the server still away) is shown in their place.
    virtual bool prepareRepeat(wxEvent& event, wxEvtHandler* handler) = 0;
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
