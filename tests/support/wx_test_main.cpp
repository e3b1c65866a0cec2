// The main of the window folders' test executables: starts wx (GTK, on the
// display that scripts/test.sh provides) once, then runs the tests inside it.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/stopwatch.h>
#include <wx/toplevel.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "support/wx_test.h"

namespace qz::wx::testing {

void yieldFor(int milliseconds) {
    wxStopWatch watch;
    do {
        if (wxTheApp) wxTheApp->SafeYieldFor(nullptr, wxEVT_CATEGORY_ALL);
        wxMilliSleep(5);
    } while (watch.Time() < milliseconds);
}

void focusAndYield(wxWindow* window) {
    if (wxWindow* top = wxGetTopLevelParent(window)) top->Raise();
    window->SetFocus();
    yieldFor(50);
}

}  // namespace qz::wx::testing

namespace {

class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

bool listingOnly(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    // Listing the tests (CTest's discovery) needs no display.
    if (listingOnly(argc, argv)) return RUN_ALL_TESTS();

    if (!std::getenv("DISPLAY")) {
        std::cerr << "These tests need a display: run them through scripts/test.sh "
                     "(which starts Xvfb) or set DISPLAY.\n";
        return 1;
    }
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
    const int result = RUN_ALL_TESTS();
    wxEventLoopBase::SetActive(nullptr);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
