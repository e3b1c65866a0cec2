// The main of the window folders' test executables: starts wx (GTK, on the
// display that scripts/with_own_display.sh provides) once, then runs the tests inside it.
// The test application guards its event dispatch like the program's, and a
// message box that no test expected fails the test instead of waiting for a
// click that never comes. No case can wait forever: every modal loop has a
// deadline, and a watchdog ends the run with the name and the stacks of a
// case that runs past its limit.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <wx/app.h>
#include <wx/gdicmn.h>
#include <wx/utils.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/stopwatch.h>
#include <wx/toplevel.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "support/case_watchdog.h"
#include "support/modal_deadline.h"
#include "support/wx_test.h"
#include "tools/text.h"
#include "wx/guarded_dispatch.h"
#include "wx/message_sink.h"

namespace qz::wx::testing {

void yieldFor(int milliseconds) {
    wxStopWatch watch;
    do {
        // Not SafeYieldFor: it disables every window while it yields, so
        // simulated clicks would reach none.
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_ALL);
        wxMilliSleep(5);
    } while (watch.Time() < milliseconds);
}

void focusAndYield(wxWindow* window) {
    if (wxWindow* top = wxGetTopLevelParent(window)) top->Raise();
    window->SetFocus();
    // Without a window manager the toolkit may never report the focus as
    // its own (the keyboard follows the pointer): give the request its turn.
    yieldFor(50);
    if (!waitActive(window)) return;
    // Brought up only now: the focus is asked for again inside it.
    if (wxWindow::FindFocus() != window) {
        window->SetFocus();
        yieldFor(50);
    }
}

}  // namespace qz::wx::testing

namespace {

class TestApp : public qz::wx::GuardedApp {
public:
    bool OnInit() override { return true; }
};

// Installed for the whole run; a test that expects boxes installs a
// RecordingMessageSink over it.
class UnexpectedMessageSink : public qz::wx::IMessageSink {
public:
    void show(const std::wstring& title, const std::wstring& text, qz::wx::MessageIcon) override {
        ADD_FAILURE() << "unexpected message box \"" << qz::tools::toNarrow(title)
                      << "\": " << qz::tools::toNarrow(text);
    }
    bool askYesNo(const std::wstring& title, const std::wstring& question, bool) override {
        ADD_FAILURE() << "unexpected question \"" << qz::tools::toNarrow(title)
                      << "\": " << qz::tools::toNarrow(question);
        return false;
    }
};

// A failed toolkit assertion fails the test instead of opening a dialog
// that nobody answers.
void failOnAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                  const wxString& message) {
    ADD_FAILURE() << "wx assertion \"" << condition.utf8_string() << "\" failed in "
                  << function.utf8_string() << " (" << file.utf8_string() << ":" << line
                  << "): " << message.utf8_string();
}

// A case far slower than the slowest on a busy machine; QZ_CASE_LIMIT_S
// changes it.
std::chrono::milliseconds caseLimit() {
    const char* seconds = std::getenv("QZ_CASE_LIMIT_S");
    const long value = seconds ? std::strtol(seconds, nullptr, 10) : 0;
    return std::chrono::seconds(value > 0 ? value : 240);
}

// Tells the watchdog which case runs.
class WatchedCases : public ::testing::EmptyTestEventListener {
public:
    explicit WatchedCases(qz::wx::testing::CaseWatchdog& watchdog) : watchdog_(watchdog) {}
    void OnTestStart(const ::testing::TestInfo& info) override {
        watchdog_.started(std::string(info.test_suite_name()) + "." + info.name());
    }
    void OnTestEnd(const ::testing::TestInfo&) override { watchdog_.finished(); }

private:
    qz::wx::testing::CaseWatchdog& watchdog_;
};

// Every case starts with the pointer where it stood when the run began (the
// middle of the screen): without a window manager the keyboard follows the
// pointer, and a case run in another shard, after other cases, must meet
// the screen as it does run alone.
class PointerAtStart : public ::testing::EmptyTestEventListener {
public:
    PointerAtStart() : at_(wxGetMousePosition()) {}
    void OnTestStart(const ::testing::TestInfo&) override {
        if (wxGetMousePosition() != at_) qz::wx::testing::movePointer(at_);
    }

private:
    wxPoint at_;
};

// Runs every case under the modal deadline and the case watchdog, with a
// message sink that fails on unexpected boxes; all of them go before wx.
int runWatched() {
    // Long enough for a dialog that waits on a database or a worker on a
    // busy machine; a case that wants less sets its own (ScopedModalLimit).
    qz::wx::testing::ModalDeadline modalDeadline(std::chrono::seconds(60));
    const auto limit = caseLimit();
    qz::wx::testing::CaseWatchdog watchdog(limit, [limit](const std::string& testCase) {
        qz::wx::testing::printStacksAndFail(testCase, limit);
    });
    auto& listeners = ::testing::UnitTest::GetInstance()->listeners();
    auto* watched = new WatchedCases(watchdog);
    listeners.Append(watched);
    auto* pointer = new PointerAtStart;
    listeners.Append(pointer);
    UnexpectedMessageSink unexpected;
    const qz::wx::ScopedMessageSink sinkScope(unexpected);
    const int result = RUN_ALL_TESTS();
    // Taken back from gtest before the watchdog it tells goes.
    delete listeners.Release(watched);
    delete listeners.Release(pointer);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    // Listing the tests (CTest's discovery) needs no display.
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

    if (!std::getenv("DISPLAY")) {
        std::cerr << "These tests need a display: run them through scripts/test.sh "
                     "(which starts Xvfb) or set DISPLAY.\n";
        return 1;
    }
    wxSetAssertHandler(failOnAssert);
    wxApp::SetInstance(new TestApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp->CallOnInit()) {
        std::cerr << "wx could not start on DISPLAY=" << std::getenv("DISPLAY") << "\n";
        return 1;
    }
    // Tests that need a running loop (modal dialogs, CallAfter) get one from
    // the dialogs themselves or from yieldFor.
    wxEventLoop loop;
    wxEventLoopBase::SetActive(&loop);
    const int result = runWatched();
    wxEventLoopBase::SetActive(nullptr);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
