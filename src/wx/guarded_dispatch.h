#pragma once
// Every event handler runs under this guard: an exception that escapes it is
// shown in the box "Ошибка" (through the message sink) and the loop goes on;
// what the handler changed before the error stays changed.
#include <wx/app.h>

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

// Asked before each action of the user (a menu command, by menu or key, or a
// button) with the event and the handler about to run it; false holds the
// action back. An exception from the gate is shown like a handler's and holds
// the action back too. One gate for the process; empty: every action runs.
using ActionGate = std::function<bool(wxEvent& event, wxEvtHandler* handler)>;
void setActionGate(ActionGate gate);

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

private:
    static bool mayRun(wxEvtHandler* handler, wxEvent& event);
};

}  // namespace qz::wx
