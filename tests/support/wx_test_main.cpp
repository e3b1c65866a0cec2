// The main of the window folders' test executables: starts wx (GTK, on the
// display that scripts/test.sh provides) once, then runs the tests inside it.
// The test application guards its event dispatch like the program's, and a
// message box that no test expected fails the test instead of waiting for a
// click that never comes.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/stopwatch.h>
#include <wx/toplevel.h>

#include <cstdlib>
#include <iostream>
#include <string>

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
    UnexpectedMessageSink unexpected;
    const qz::wx::ScopedMessageSink sinkScope(unexpected);
    const int result = RUN_ALL_TESTS();
    wxEventLoopBase::SetActive(nullptr);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
