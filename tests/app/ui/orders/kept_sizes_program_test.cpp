// The sizes a user gives the program's windows come back at its next start:
// runs of the built program under a window manager, with its settings file
// between them, as a user meets them. The orders journal, resized with the
// mouse, opens the next time exactly as it was when it closed, and so does
// the main frame's sash; neither grows from one run to the next.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include <wx/frame.h>
#include <wx/stopwatch.h>
#include <wx/uiaction.h>

#include "support/program_run.h"
#include "support/screen_reads.h"
#include "support/window_manager.h"
#include "support/wx_test.h"
#include "tools/property_registry.h"
#include "xml_tools/temp_folder.h"

namespace qz::Tavrin::testing {
namespace {

using qz::testing::ProgramRun;
using qz::testing::readText;
using wx::testing::ActiveWindow;

const wxString journalTitle = wxString::FromUTF8("Выберите заказ");

bool isMainFrameTitle(const wxString& title) { return title.StartsWith("Tavrin Pro"); }
bool isMainFrame(const ActiveWindow& window) { return isMainFrameTitle(window.title); }
bool isJournal(const ActiveWindow& window) { return window.title == journalTitle; }

// A press of the left button, moved in steps and released: a user's drag.
// The button stays down until `reached` says the window under it followed
// (a manager on a busy machine takes up the press late, and then follows
// only the moves that come after); meanwhile the pointer is nudged so that
// a move still comes. False when it never followed.
bool drag(const wxPoint& from, const wxPoint& by, const std::function<bool()>& reached) {
    wxUIActionSimulator mouse;
    wx::testing::movePointer(from);
    mouse.MouseDown();
    wx::testing::yieldFor(100);
    const wxPoint to = from + by;
    for (int step = 1; step <= 4; ++step) {
        wx::testing::movePointer(from + wxPoint(by.x * step / 4, by.y * step / 4));
        wx::testing::yieldFor(100);
    }
    const bool followed = wx::testing::waitUntil([&] {
        if (reached()) return true;
        wx::testing::movePointer(to + wxPoint(1, 1));
        wx::testing::movePointer(to);
        wx::testing::yieldFor(200);
        return reached();
    });
    mouse.MouseUp();
    wx::testing::yieldFor(300);
    return followed;
}

// Drags the bottom-right corner of the active window that `sought` accepts
// until its inside is `wanted`. The corner is read again before each press:
// the first dialog of a run is centred once more when the manager has framed
// it, which on a busy machine comes after it first looked still, and a user
// takes the corner where it stands now.
bool dragCornerTo(const std::function<bool(const ActiveWindow&)>& sought, const wxSize& wanted) {
    for (int press = 0; press < 3; ++press) {
        const auto now = wx::testing::waitSteadyActive(sought);
        if (!now) return false;
        const wxSize by = wanted - now->inside.GetSize();
        const bool followed = drag(now->frame.GetBottomRight(), wxPoint(by.x, by.y), [&] {
            const auto shown = wx::testing::activeWindow();
            return shown && sought(*shown) && shown->inside.GetSize() == wanted;
        });
        if (followed) return true;
    }
    return false;
}

// The program's main frame once it is active and stands still. A manager
// may map it under the window this test worked in last, whose user time is
// newer; a user then chooses it in a task bar.
std::optional<ActiveWindow> activeMainFrame() {
    wxStopWatch watch;
    long nextChoice = 3000;
    wx::testing::waitUntil(
        [&] {
            wx::testing::yieldFor(150);
            const auto now = wx::testing::activeWindow();
            if (now && isMainFrame(*now)) return true;
            if (watch.Time() >= nextChoice) {
                nextChoice += 3000;
                for (const auto& title : wx::testing::screenTitles())
                    if (isMainFrameTitle(wxString::FromUTF8(title)))
                        wx::testing::requestActivation(wxString::FromUTF8(title),
                                                       wx::testing::WindowOwner::anyProcess);
            }
            return false;
        },
        qz::testing::programStartMs);
    return wx::testing::waitSteadyActive(isMainFrame, qz::testing::programStartMs);
}

struct Kept {
    int width;
    int height;
    int sash;
};

Kept keptIn(const qz::testing::TempFolder& folder) {
    tools::PropertyRegistry settings(qz::testing::TempFolder::wide(folder.file("properties.xml")));
    settings.section = L"OrdersDialog";
    Kept kept{settings.getInt(L"width", 0), settings.getInt(L"height", 0), 0};
    settings.section = L"TavrinMainFrame";
    kept.sash = settings.getInt(L"sashPosition", 0);
    return kept;
}

// One run: the journal opened with Ctrl+O from the main frame and closed
// with Escape, `between` done on each window while shown; the journal as the
// run showed it first and last.
struct JournalShown {
    ActiveWindow opened;
    ActiveWindow closed;
};

std::optional<JournalShown> runOnce(const qz::testing::TempFolder& folder,
                                    const std::function<void(const ActiveWindow&)>& onFrame,
                                    const std::function<void(const ActiveWindow&)>& onJournal) {
    ProgramRun program(folder.path());
    EXPECT_TRUE(program.spawned());
    EXPECT_TRUE(program.waitForLog()) << readText(folder.file("stderr.txt"));
    const auto frame = activeMainFrame();
    EXPECT_TRUE(frame) << "the program's main frame never became the steady active window, even when "
                          "chosen as from a task bar";
    if (!frame) return std::nullopt;
    onFrame(*frame);
    wxUIActionSimulator keys;
    keys.Char('o', wxMOD_CONTROL);
    const auto opened = wx::testing::waitSteadyActive(isJournal);
    EXPECT_TRUE(opened) << "Ctrl+O opened no journal";
    if (!opened) return std::nullopt;
    onJournal(*opened);
    const auto closed = wx::testing::waitSteadyActive(isJournal);
    EXPECT_TRUE(closed);
    if (!closed) return std::nullopt;
    keys.Char(WXK_ESCAPE);
    EXPECT_TRUE(wx::testing::waitSteadyActive(isMainFrame)) << "Escape left the journal open";
    EXPECT_EQ(program.end(SIGTERM), 0) << readText(folder.file("stderr.txt"));
    return JournalShown{*opened, *closed};
}

TEST(KeptSizesProgramTest, TheJournalAndTheSashComeBackAsTheyWereAtClosing) {
    qz::testing::TempFolder folder;
    const std::string prepare = qz::testing::prepareCommand(folder.path());
    ASSERT_FALSE(prepare.empty()) << "build the target Tavrin first";
    ASSERT_EQ(std::system(prepare.c_str()), 0);
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    // The simulated keys and mouse want a window of this process to work
    // from: a small one in the corner, shown before the program's.
    const std::unique_ptr<wxFrame, void (*)(wxFrame*)> corner(
        new wxFrame(nullptr, wxID_ANY, "", wxPoint(0, 0), wxSize(40, 30)),
        [](wxFrame* frame) { frame->Destroy(); });
    corner->Show();
    wx::testing::yieldFor(300);

    const auto nothing = [](const ActiveWindow&) {};
    // First run: the journal made larger with the mouse.
    const wxSize cornerGrowth(60, 40);
    const auto first = runOnce(folder, nothing, [&](const ActiveWindow& journal) {
        EXPECT_TRUE(dragCornerTo(isJournal, journal.inside.GetSize() + cornerGrowth))
            << "the journal did not follow its frame's corner";
    });
    ASSERT_TRUE(first);
    // A fresh settings file gives the journal 640 × 480 inside the frame.
    EXPECT_EQ(first->opened.inside.GetSize(), wxSize(640, 480));
    ASSERT_EQ(first->closed.inside.GetSize(), first->opened.inside.GetSize() + cornerGrowth)
        << "the drag did not resize the journal";
    const Kept afterFirst = keptIn(folder);
    EXPECT_EQ(wxSize(afterFirst.width, afterFirst.height), first->closed.inside.GetSize());
    ASSERT_GT(afterFirst.sash, 0);

    // Second run: the journal opens as it closed. The sash stands where the
    // first run left it: dragged from there, it moves with the mouse.
    const wxPoint sashMove(60, 0);
    const auto second = runOnce(
        folder,
        [&](const ActiveWindow& frame) {
            // The program follows the moves in their order: nothing to wait for.
            drag(wxPoint(frame.inside.x + afterFirst.sash + 2, frame.inside.y + frame.inside.height / 2),
                 sashMove, [] { return true; });
        },
        nothing);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->opened.inside.GetSize(), first->closed.inside.GetSize());
    EXPECT_EQ(second->opened.frame.GetSize(), first->closed.frame.GetSize());
    const Kept afterSecond = keptIn(folder);
    EXPECT_EQ(afterSecond.width, afterFirst.width);
    EXPECT_EQ(afterSecond.height, afterFirst.height);
    EXPECT_EQ(afterSecond.sash, afterFirst.sash + sashMove.x);

    // Third run, untouched: nothing moves or grows.
    const auto third = runOnce(folder, nothing, nothing);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->opened.inside.GetSize(), first->closed.inside.GetSize());
    const Kept afterThird = keptIn(folder);
    EXPECT_EQ(afterThird.width, afterFirst.width);
    EXPECT_EQ(afterThird.height, afterFirst.height);
    EXPECT_EQ(afterThird.sash, afterSecond.sash);
}

}  // namespace
}  // namespace qz::Tavrin::testing
