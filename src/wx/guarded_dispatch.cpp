#include "wx/guarded_dispatch.h"

#include <wx/evtloop.h>

#include <utility>
#include <vector>

#include "odbc/concurrent_write.h"
#include "odbc/odbc_error.h"
#include "odbc/taken_key.h"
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

IActionRepeat* actionRepeat = nullptr;

// The kinds of event by which the user asks for something (menu commands
// and tools share wxEVT_MENU; a check box may filter what a page reads);
// typing and moving about are none.
bool isUserAction(const wxEvent& event) {
    static const wxEventType actions[] = {wxEVT_MENU, wxEVT_BUTTON, wxEVT_CHOICE, wxEVT_COMBOBOX,
                                          wxEVT_CHECKBOX};
    const wxEventType type = event.GetEventType();
    for (const wxEventType action : actions)
        if (type == action) return true;
    return false;
}

struct ErrorTexts {
    std::wstring shown;
    std::wstring logged;
};

// One action of the user started from the event loop, while it runs.
struct ActionAttempt {
    std::uint64_t mark = 0;
    // The loop it runs in: errors of a dialog it opened are that dialog's
    // own and shown at once.
    const wxEventLoopBase* loop = nullptr;
    bool holding = true;
    // Whether a dialog of the program ran its own loop: what the user gave
    // it would have to be given again, unasked, so the action is not repeated.
    bool dialogShown = false;
    std::vector<std::wstring> held;
    AnswerBook answers;
};
ActionAttempt* currentAttempt = nullptr;
int repeatableDialogs = 0;

// Takes text for the box of the action being run when the action may
// still run once more.
bool heldBack(const std::wstring& text) {
    ActionAttempt* attempt = currentAttempt;
    if (!attempt || !attempt->holding || attempt->dialogShown || !actionRepeat) return false;
    if (wxEventLoopBase::GetActive() != attempt->loop) return false;
    if (!actionRepeat->mayRepeat(attempt->mark)) return false;
    attempt->held.push_back(text);
    return true;
}

void showUnlessHeld(const std::wstring& text) {
    if (heldBack(text)) return;
    try {
        showError(text);
    } catch (...) {
        // A sink that fails cannot report its own failure; the log has the error.
    }
}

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

void logRepeat() {
    tools::Logger::instance().log(tools::translate(L"Действие повторяется на новом соединении"));
}

}  // namespace

std::wstring databaseErrorText(const odbc::odbc_error& error) {
    // The driver's words on a lost connection tell the user nothing more, and
    // in English: the log has them.
    if (error.isConnectionLost()) return tools::translate(odbc::connectionLostText);
    if (error.isConcurrencyConflict()) return tools::translate(odbc::concurrentChangeText);
    // A user's write repeats itself with new keys; any other write that
    // meets a duplicate key says so in the program's words too.
    if (error.isUniqueViolation()) return tools::translate(odbc::takenKeyText);
    return error.getDriverText();
}

void setActionGate(ActionGate gate) { actionGate() = std::move(gate); }

wxWindow* actionSource(const wxEvent& event, wxEvtHandler* handler) {
    if (wxObject* named = event.GetEventObject()) return dynamic_cast<wxWindow*>(named);
    return dynamic_cast<wxWindow*>(handler);
}

void setActionRepeat(IActionRepeat* repeat) { actionRepeat = repeat; }

void showDatabaseError(const odbc::odbc_error& error) { showUnlessHeld(databaseErrorText(error)); }

std::wstring errorTextOf(const std::exception_ptr& error) { return textsOf(error).shown; }

void showCurrentException() {
    const ErrorTexts texts = textsOf(std::current_exception());
    tools::Logger::instance().log(texts.logged);
    showUnlessHeld(texts.shown);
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

ScopedRepeatableDialog::ScopedRepeatableDialog() { ++repeatableDialogs; }

ScopedRepeatableDialog::~ScopedRepeatableDialog() { --repeatableDialogs; }

void GuardedApp::OnEventLoopEnter(wxEventLoopBase* loop) {
    wxApp::OnEventLoopEnter(loop);
    if (repeatableDialogs > 0) return;
    if (currentAttempt && loop && loop != currentAttempt->loop) currentAttempt->dialogShown = true;
}

void GuardedApp::dispatch(wxEvtHandler* handler, wxEvent& event, const std::function<void()>& call) {
    if (!mayRun(handler, event)) return;
    // An action inside the handler of another runs as part of it; one of a
    // dialog that another action opened is an attempt of its own.
    const bool nested = currentAttempt && currentAttempt->loop == wxEventLoopBase::GetActive();
    if (!actionRepeat || nested || !isUserAction(event)) {
        runGuarded(call);
        return;
    }
    ActionAttempt attempt;
    attempt.mark = actionRepeat->writeMark();
    attempt.loop = wxEventLoopBase::GetActive();
    struct Done {
        ActionAttempt* outer;
        ~Done() { currentAttempt = outer; }
    } done{std::exchange(currentAttempt, &attempt)};
    {
        const AnswerBook::Recording recording(attempt.answers);
        runGuarded(call);
    }
    attempt.holding = false;
    if (attempt.held.empty()) return;
    RepeatPlace place = RepeatPlace::none;
    // The connection's error of the reopening is shown instead of the held one.
    if (!attempt.dialogShown &&
        !runGuarded([&] { place = actionRepeat->prepareRepeat(event, handler); }))
        return;
    const auto* command = dynamic_cast<const wxCommandEvent*>(&event);
    wxWindow* source = actionSource(event, handler);
    if (place == RepeatPlace::after && command && source) {
        actionRepeat->repeatLater(std::make_shared<LaterRepeat>(*command, source, std::move(attempt.answers),
                                                                std::move(attempt.held)));
        return;
    }
    if (place != RepeatPlace::here) {
        for (const std::wstring& text : attempt.held) showUnlessHeld(text);
        return;
    }
    logRepeat();
    const AnswerBook::Replay replay(attempt.answers);
    runGuarded(call);
}

LaterRepeat::LaterRepeat(const wxCommandEvent& event, wxWindow* source, AnswerBook answers,
                         std::vector<std::wstring> held)
    : type_(event.GetEventType()),
      id_(event.GetId()),
      intValue_(event.GetInt()),
      extraLong_(event.GetExtraLong()),
      string_(event.GetString()),
      source_(source),
      answers_(std::move(answers)),
      held_(std::move(held)) {}

void LaterRepeat::runFrom(wxWindow& source) {
    logRepeat();
    // The run is the second one: what it meets is shown, never held back
    // for a third.
    ActionAttempt attempt;
    attempt.holding = false;
    attempt.loop = wxEventLoopBase::GetActive();
    ActionAttempt* const outer = std::exchange(currentAttempt, &attempt);
    struct Done {
        ActionAttempt* outer;
        ~Done() { currentAttempt = outer; }
    } done{outer};
    const AnswerBook::Replay replay(answers_);
    wxCommandEvent command(type_, id_);
    command.SetInt(intValue_);
    command.SetExtraLong(extraLong_);
    command.SetString(string_);
    command.SetEventObject(&source);
    runGuarded([&] { source.HandleWindowEvent(command); });
}

void LaterRepeat::showHeld() {
    for (const std::wstring& text : std::exchange(held_, {})) showUnlessHeld(text);
}

void GuardedApp::HandleEvent(wxEvtHandler* handler, wxEventFunction func, wxEvent& event) const {
    dispatch(handler, event, [&] { wxApp::HandleEvent(handler, func, event); });
}

void GuardedApp::CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor,
                                  wxEvent& event) const {
    // Method handlers come back through HandleEvent; guard the others here.
    if (functor.GetEvtMethod()) {
        wxApp::CallEventHandler(handler, functor, event);
        return;
    }
    dispatch(handler, event, [&] { wxApp::CallEventHandler(handler, functor, event); });
}

void GuardedApp::ProcessPendingEvents() {
    runGuarded([this] { wxApp::ProcessPendingEvents(); });
}

bool GuardedApp::OnExceptionInMainLoop() {
    showCurrentException();
    return true;  // the loop goes on
}

}  // namespace qz::wx
