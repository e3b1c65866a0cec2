#include "wx/guarded_dispatch.h"

#include "odbc/odbc_error.h"
#include "tools/logger.h"
#include "tools/text.h"
#include "tools/translation.h"
#include "wx/message_sink.h"

namespace qz::wx {
namespace {

ActionGate& actionGate() {
    static ActionGate gate;
    return gate;
}

bool isUserAction(const wxEvent& event) {
    const wxEventType type = event.GetEventType();
    return type == wxEVT_MENU || type == wxEVT_BUTTON;
}

struct ErrorTexts {
    std::wstring shown;
    std::wstring logged;
};

ErrorTexts textsOf(const std::exception_ptr& error) {
    try {
        if (!error) throw 0;  // called outside a handler: nothing to tell
        std::rethrow_exception(error);
    } catch (const odbc::odbc_error& e) {
        const std::wstring what = tools::toWide(e.what());
        return {databaseErrorText(e), what + L", " + e.getDiagnostics()};
    } catch (const std::exception& e) {
        const std::wstring what = tools::toWide(e.what());
        return {what, what};
    } catch (...) {
        const std::wstring unknown = tools::translate(L"Неизвестная ошибка");
        return {unknown, unknown};
    }
}

}  // namespace

std::wstring databaseErrorText(const odbc::odbc_error& error) {
    // A driver that gave no diagnostic records still leaves the message.
    const std::wstring driverText =
        error.getDiagnostics().empty() ? tools::toWide(error.what()) : error.getDiagnostics();
    if (!error.isConnectionLost()) return driverText;
    return tools::translate(odbc::connectionLostText) + L"\n\n" + driverText;
}

void setActionGate(ActionGate gate) { actionGate() = std::move(gate); }

std::wstring errorTextOf(const std::exception_ptr& error) { return textsOf(error).shown; }

void showCurrentException() {
    const ErrorTexts texts = textsOf(std::current_exception());
    tools::Logger::instance().log(texts.logged);
    try {
        showError(texts.shown);
    } catch (...) {
        // A sink that fails cannot report its own failure; the log has the error.
    }
}

bool runGuarded(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (...) {
        showCurrentException();
        return false;
    }
}

bool GuardedApp::mayRun(wxEvtHandler* handler, wxEvent& event) {
    if (!actionGate() || !isUserAction(event)) return true;
    // Copied: the gate may replace itself.
    const ActionGate gate = actionGate();
    bool allowed = false;
    runGuarded([&] { allowed = gate(event, handler); });
    // Held back, the event counts as handled: it goes no further up.
    return allowed;
}

void GuardedApp::HandleEvent(wxEvtHandler* handler, wxEventFunction func, wxEvent& event) const {
    if (!mayRun(handler, event)) return;
    runGuarded([&] { wxApp::HandleEvent(handler, func, event); });
}

void GuardedApp::CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor,
                                  wxEvent& event) const {
    // Method handlers come back through HandleEvent; guard the others here.
    if (functor.GetEvtMethod()) {
        wxApp::CallEventHandler(handler, functor, event);
        return;
    }
    if (!mayRun(handler, event)) return;
    runGuarded([&] { wxApp::CallEventHandler(handler, functor, event); });
}

void GuardedApp::ProcessPendingEvents() {
    runGuarded([this] { wxApp::ProcessPendingEvents(); });
}

bool GuardedApp::OnExceptionInMainLoop() {
    showCurrentException();
    return true;  // the loop goes on
}

}  // namespace qz::wx
