// The program's help book opens in the toolkit's help viewer, centred over
// the program's window, whole on the screen, without a toolkit warning.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <wx/display.h>
#include <wx/frame.h>

#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>

#include "app/ui/shell/help_book.h"
#include "app/ui/shell/russian_toolkit_texts.h"
#include "support/recording_message_sink.h"
#include "support/screen_reads.h"
#include "support/source_folder.h"
#include "support/window_manager.h"
#include "support/wx_test.h"
#include "tools/text.h"

namespace qz::Tavrin {
namespace {

// Opens the help book from the source tree and examines the viewer through the book's controller:
// its contents, its place on the screen and what it writes to standard error. HelpBook appends its
// relative path to the folder it is given, hence the trailing slash here. The viewer is made by
// showContents, so the controller's frame is read after that call, and close comes before the next
// opening. The placing rule is also checked alone, on plain rectangles, and the screenshot cases
// run on request.
std::wstring sourceFolder() {
    return tools::toWide(qz::testing::sourceTree().string()) + L"/";
}

TEST(HelpBookTest, TheContentsOfTheShippedBookOpen) {
    wx::testing::RecordingMessageSink messages;
    HelpBook book(sourceFolder());
    EXPECT_EQ(book.bookFile(), sourceFolder() + L"res/help/Tavrin.hhp");
    book.showContents();
    wx::testing::yieldFor(100);
    EXPECT_TRUE(messages.messages.empty());
    ASSERT_NE(book.controller(), nullptr);
    wxHtmlHelpFrame* viewer = book.controller()->GetFrame();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->IsShown());
    const auto& contents = book.controller()->GetHelpWindow()->GetData()->GetContentsArray();
    // Stops here if the contents did not load; the searches below need entries.
    ASSERT_GE(contents.size(), 5u);
    bool orders = false;  // the book's own text, read as UTF-8
    for (std::size_t i = 0; i < contents.size(); ++i) orders = orders || contents[i].name == L"Заказы";
    // Collected for the failure message, so that a wrongly decoded title can be seen.
    std::string names;
    for (std::size_t i = 0; i < contents.size(); ++i) names += contents[i].name.utf8_string() + "|";
    EXPECT_TRUE(orders) << names;
    book.close();
    wx::testing::yieldFor(50);
}

// What the process writes to its standard error while held: GTK's warnings.
class CapturedStandardError {
public:
    // Swaps the descriptor itself, so output from C libraries is caught as well as the program's
    // own. The flush sends text buffered earlier to the old target, and saved_ keeps a duplicate
    // of that target for the way back.
    CapturedStandardError() {
        char name[] = "/tmp/qzstderrXXXXXX";
        const int file = mkstemp(name);
        // Copied after mkstemp, which replaces the X characters in the array with the real name.
        path_ = name;
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        dup2(file, STDERR_FILENO);
        // Descriptor 2 still holds the file open after this one is closed.
        close(file);
    }
    ~CapturedStandardError() {
        restore();
        std::remove(path_.c_str());
    }
    // Ends the capture before reading: restore flushes what is still buffered into the file, and
    // anything written later goes to the old standard error.
    std::string text() {
        restore();
        std::ifstream in(path_);
        std::stringstream read;
        read << in.rdbuf();
        return read.str();
    }

private:
    // Runs once however often it is called: text() restores first, and the destructor then finds
    // saved_ at -1 and leaves the descriptors alone.
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }
    std::string path_;
    int saved_ = -1;
};

// F1 used to open the viewer at the screen's corner, over the program's menu
// bar, with GTK warning of scroll bars smaller than nothing at each opening.
TEST(HelpBookTest, OpensCentredOverTheProgramsWindowWholeAndQuiet) {
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"Tavrin Pro", wxPoint(300, 200), wxSize(900, 700));
    frame->Show();
    ASSERT_TRUE(wx::testing::waitPlaced(frame));
    // The window's real place as the window manager left it, which may differ from the position
    // asked for. It is read once, as the frame stays put through both openings.
    const auto program = wx::testing::waitSteadyActive(
        [](const wx::testing::ActiveWindow& window) { return window.title == L"Tavrin Pro"; });
    ASSERT_TRUE(program);
    const wxRect area = wxDisplay(0u).GetClientArea();
    HelpBook book(sourceFolder());
    // The second opening repeats the checks on a viewer made after a close.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        std::string warnings;
        {
            CapturedStandardError captured;
            book.showContents(frame);
            // Inside the capture, because warnings can come while the viewer is laid out and
            // painted, after showContents has returned.
            wx::testing::yieldFor(200);
            warnings = captured.text();
        }
        EXPECT_EQ(warnings.find("Gtk-CRITICAL"), std::string::npos) << warnings;
        EXPECT_EQ(warnings.find("Gtk-WARNING"), std::string::npos) << warnings;
        const wxString title = book.controller()->GetFrame()->GetTitle();
        // Matched by title, since the program's own window may still be the active one just after
        // the opening.
        const auto help = wx::testing::waitSteadyActive(
            [&](const wx::testing::ActiveWindow& window) { return window.title == title; });
        ASSERT_TRUE(help) << "the active window: " << wx::testing::describe(wx::testing::screenAt(wxPoint()).active);
        const wxPoint helpCentre(help->frame.x + help->frame.width / 2, help->frame.y + help->frame.height / 2);
        const wxPoint programCentre(program->frame.x + program->frame.width / 2,
                                    program->frame.y + program->frame.height / 2);
        // Centres are compared with 30 pixels of slack on each axis, not for equality.
        EXPECT_LE(std::abs(helpCentre.x - programCentre.x), 30) << helpCentre.x << " " << programCentre.x;
        EXPECT_LE(std::abs(helpCentre.y - programCentre.y), 30) << helpCentre.y << " " << programCentre.y;
        EXPECT_TRUE(area.Contains(help->frame)) << help->frame.x << "," << help->frame.y << " "
                                                << help->frame.width << "x" << help->frame.height;
        // Below the program's menu bar, never over it.
        EXPECT_GT(help->frame.y, program->inside.y + 40);
        book.close();  // the next opening makes the viewer's window afresh
        wx::testing::yieldFor(100);
    }
    frame->Destroy();
    wx::testing::yieldFor(50);
}

TEST(HelpBookTest, AWindowIsPlacedCentredOverItsOwnerAndWholeOnTheScreen) {
    // The top edge is 24 rather than 0, so a window kept within the whole screen instead of this
    // area would fail.
    const wxRect area(0, 24, 1280, 1000);
    // In the first row the owner's centre is (750, 550); taking off half of 700 by 480 gives (400,
    // 310). In the second the same sum gives (-150, -90), moved to the area's corner (0, 24). In
    // the third it gives (850, 710), held back to 1280 - 700 = 580 and 1024 - 480 = 544. In the
    // last the size itself is cut to the area's 1280 by 1000.
    const struct {
        wxRect owner;
        wxSize size;
        wxRect placed;
    } cases[] = {
        {wxRect(300, 200, 900, 700), wxSize(700, 480), wxRect(400, 310, 700, 480)},
        {wxRect(0, 0, 400, 300), wxSize(700, 480), wxRect(0, 24, 700, 480)},        // kept inside
        {wxRect(1000, 800, 400, 300), wxSize(700, 480), wxRect(580, 544, 700, 480)},
        {wxRect(0, 0, 1280, 1024), wxSize(1400, 1100), wxRect(0, 24, 1280, 1000)},  // shrunk
    };
    for (const auto& c : cases)
        EXPECT_EQ(placeOver(c.owner, c.size, area), c.placed)
            << c.owner.x << "," << c.owner.y << " " << c.size.x << "x" << c.size.y;
}

// Exactly one box is expected, and it names the full path that was tried.
TEST(HelpBookTest, AMissingBookIsShownAsAnError) {
    wx::testing::RecordingMessageSink messages;
    HelpBook book(L"/nonexistent/");
    book.showContents();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].title, L"Ошибка");
    EXPECT_NE(messages.messages[0].text.find(L"/nonexistent/res/help/Tavrin.hhp"), std::wstring::npos);
}

}  // namespace
}  // namespace qz::Tavrin

namespace qz::Tavrin {
namespace {

TEST(ScreenshotHelpTest, ScreenshotHelpContents) {
    if (!wx::testing::screenshotsRequested()) GTEST_SKIP() << "no QZ_SCREENSHOT_DIR";
    // Declared before the book, so the texts are in place when the viewer is built and outlast it.
    testing::ScopedToolkitRussianTexts russian;  // as the program has them
    HelpBook book(sourceFolder());
    book.showContents();
    // A fixed size keeps the picture's dimensions independent of the viewer's default.
    book.controller()->GetFrame()->SetSize(800, 500);
    wx::testing::saveScreenshot(book.controller()->GetFrame(), "shell_help");
    book.close();
    wx::testing::yieldFor(50);
}

// The viewer as F1 opens it: over the program's window, under a window manager.
TEST(ScreenshotHelpTest, ScreenshotHelpOverTheProgram) {
    if (!wx::testing::screenshotsRequested()) GTEST_SKIP() << "no QZ_SCREENSHOT_DIR";
    testing::ScopedToolkitRussianTexts russian;
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"Tavrin Pro - [Кухня-7] - Состав заказа",
                              wxPoint(140, 90), wxSize(1000, 760));
    frame->Show();
    ASSERT_TRUE(wx::testing::waitPlaced(frame));
    HelpBook book(sourceFolder());
    book.showContents(frame);
    // The picture takes in the whole screen, so the viewer must have reached its place over the
    // frame first.
    ASSERT_TRUE(wx::testing::waitPlaced(book.controller()->GetFrame()));
    wx::testing::saveScreenScreenshot("shell_help_over_program");
    book.close();
    frame->Destroy();
    wx::testing::yieldFor(50);
}

}  // namespace
}  // namespace qz::Tavrin
