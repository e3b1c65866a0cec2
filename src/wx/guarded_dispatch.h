#pragma once
// Every event handler runs under this guard: an exception that escapes it is
// shown in the box "Ошибка" (through the message sink) and the loop goes on;
// what the handler changed before the error stays changed.
#include <wx/app.h>

#include <exception>
#include <functional>
#include <string>

namespace qz::wx {

// The text shown for an escaping exception: the diagnostics of a database
// error (its what() when it has none), what() of another standard exception,
// "Неизвестная ошибка" for anything else.
std::wstring errorTextOf(const std::exception_ptr& error);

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
};

}  // namespace qz::wx
