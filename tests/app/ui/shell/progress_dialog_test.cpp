// The progress dialog under Xvfb: a tick shows the monitor, the end of the
// run ends the dialog with OK, Escape and "Прервать" end it with Cancel.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

#include "app/ui/shell/progress_dialog.h"
#include "support/wx_test.h"
#include "tools/process_monitor.h"

namespace qz::Tavrin {
namespace {

TEST(ProgressDialogTest, ATickShowsTheMonitor) {
    tools::ProcessMonitor monitor;
    auto run = std::make_unique<tools::StepProcess>(monitor);
    run->beginStep(0.25);
    run->beginStep(0.75);
    auto* dialog = new DrovanProgressDialog(monitor, {}, 100000);
    EXPECT_EQ(dialog->GetTitle(), L"Выполняется оптимизация...");
    EXPECT_EQ(dialog->gauge()->GetRange(), 1000);
    EXPECT_TRUE(dialog->percentText()->GetLabel().empty());
    wxTimerEvent tick;
    dialog->onTimer(tick);
    EXPECT_EQ(dialog->gauge()->GetValue(), 250);
    EXPECT_EQ(dialog->percentText()->GetLabel(), L"25.0");
    EXPECT_TRUE(dialog->elapsedText()->GetLabel().StartsWith(L"00:00:0"));  // a slow machine may pass a second
    EXPECT_TRUE(dialog->remainingText()->GetLabel().empty());  // not before half a minute
    dialog->Destroy();
}

struct EndCase {
    const char* name;
    bool runEnds;
    bool escape;
    int expected;
};

TEST(ProgressDialogTest, EndsWithOkWhenTheRunEndsAndWithCancelOnEscapeOrTheButton) {
    const EndCase cases[] = {
        {"run ended", true, false, wxID_OK},
        {"escape", false, true, wxID_CANCEL},
        {"button", false, false, wxID_CANCEL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tools::ProcessMonitor monitor;
        auto run = std::make_unique<tools::StepProcess>(monitor);
        run->beginStep(1);
        auto* dialog = new DrovanProgressDialog(monitor, {}, 50);
        wxTheApp->CallAfter([&] {
            if (c.runEnds) {
                run.reset();  // the worker's process leaves the monitor; the timer sees it
            } else if (c.escape) {
                wxKeyEvent escape(wxEVT_CHAR_HOOK);
                escape.m_keyCode = WXK_ESCAPE;
                escape.SetEventObject(dialog);
                dialog->GetEventHandler()->ProcessEvent(escape);
            } else {
                wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
                click.SetEventObject(dialog->FindWindow(wxID_CANCEL));
                dialog->FindWindow(wxID_CANCEL)->GetEventHandler()->ProcessEvent(click);
            }
        });
        EXPECT_EQ(dialog->ShowModal(), c.expected);
        dialog->Destroy();
    }
}

}  // namespace
}  // namespace qz::Tavrin
