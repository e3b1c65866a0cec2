// The toolkit's boxes as the program shows them: questions in Russian with
// the default button asked for, answered with the keyboard under a window
// manager; a start-up box without parent.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "support/screen_reads.h"
#include "support/shown_question.h"
#include "support/window_manager.h"
#include "support/wx_test.h"
#include "wx/message_sink.h"
#include "wx/question_box.h"

// Last: its macros (None, Status) would rename what the headers above declare.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace qz::wx {
namespace {

using testing::activeQuestion;
using testing::shownQuestion;
using testing::yieldFor;

// GTK's stock labels follow the system's language, not the program's.
class ExpectRussianQuestion : public wxExpectDismissableModal<QuestionBox> {
public:
    ExpectRussianQuestion(int answer, long defaultStyle)
        : wxExpectDismissableModal<QuestionBox>(answer), defaultStyle_(defaultStyle) {}

protected:
    int OnInvoked(QuestionBox* box) const override {
        EXPECT_EQ(box->GetYesLabel(), wxString(L"Да"));
        EXPECT_EQ(box->GetNoLabel(), wxString(L"Нет"));
        EXPECT_EQ(box->GetMessageDialogStyle() & wxNO_DEFAULT, defaultStyle_);
        EXPECT_EQ(box->GetParent(), nullptr);
        return wxExpectDismissableModal<QuestionBox>::OnInvoked(box);
    }

private:
    long defaultStyle_;
};

TEST(ToolkitMessages, QuestionsSayDaAndNet) {
    ScopedMessageSink toolkit(toolkitMessageSink());
    wxTEST_DIALOG(EXPECT_TRUE(askYesNo(L"Сохранить текущий заказ?", true)),
                  ExpectRussianQuestion(wxID_YES, 0));
    wxTEST_DIALOG(EXPECT_FALSE(askYesNo(L"Удалить запись?", false)),
                  ExpectRussianQuestion(wxID_NO, wxNO_DEFAULT));
}

// Enter, as a user answers the box the manager gave the keyboard to, takes
// the default button of the question.
TEST(ToolkitMessages, EnterTakesTheDefaultAnswer) {
    ScopedMessageSink toolkit(toolkitMessageSink());
    testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"Tavrin Pro", wxDefaultPosition, wxSize(600, 400));
    frame->Show();
    ASSERT_TRUE(testing::waitPlaced(frame));
    for (const bool yesIsDefault : {true, false}) {
        wxTheApp->CallAfter([yesIsDefault] {
            // The box mapped and given the keyboard by the manager.
            testing::waitActiveWindow([](const std::string& title) { return title != "Tavrin Pro"; });
            wxUIActionSimulator().Char(WXK_RETURN);
        });
        EXPECT_EQ(askYesNo(L"Сохранить текущий заказ?", yesIsDefault), yesIsDefault) << yesIsDefault;
        yieldFor(100);
    }
    frame->Destroy();
}

// The columns of the title bar of the active window titled `title` in which
// the manager drew anything but the bar's own ground (each row's commonest
// colour): its frame, icon and buttons, and the letters of the title it
// shows. -1 when the screen cannot be read.
int titleBarInkColumns(const wxString& title) {
    const auto active =
        testing::waitSteadyActive([&title](const testing::ActiveWindow& window) { return window.title == title; });
    if (!active) return -1;
    yieldFor(200);  // the manager paints its frame after placing it
    const wxRect bar(active->frame.x, active->frame.y, active->frame.width,
                     active->inside.y - active->frame.y);
    Display* display = XOpenDisplay(nullptr);
    if (!display) return -1;
    const wxRect screen(0, 0, DisplayWidth(display, DefaultScreen(display)),
                        DisplayHeight(display, DefaultScreen(display)));
    if (bar.height <= 0 || !screen.Contains(bar)) {
        ADD_FAILURE() << "the title bar is not on the screen whole";
        XCloseDisplay(display);
        return -1;
    }
    XImage* image = XGetImage(display, DefaultRootWindow(display), bar.x, bar.y,
                              static_cast<unsigned>(bar.width), static_cast<unsigned>(bar.height),
                              AllPlanes, ZPixmap);
    int columns = -1;
    if (image) {
        std::vector<bool> inked(static_cast<std::size_t>(bar.width), false);
        for (int y = 0; y < bar.height; ++y) {
            std::map<unsigned long, int> colours;
            for (int x = 0; x < bar.width; ++x) ++colours[XGetPixel(image, x, y)];
            const auto ground = std::max_element(colours.begin(), colours.end(), [](auto& a, auto& b) {
                                    return a.second < b.second;
                                })->first;
            for (int x = 0; x < bar.width; ++x)
                if (XGetPixel(image, x, y) != ground) inked[static_cast<std::size_t>(x)] = true;
        }
        columns = static_cast<int>(std::count(inked.begin(), inked.end(), true));
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return columns;
}

// The short questions of the program, shown by the toolkit under a window
// manager: each box is as wide as its title needs in the manager's title
// bar, which shows the title as whole as over a wide dialog of the same
// kind, and is answered with the keyboard.
TEST(ToolkitMessages, AShortQuestionShowsItsWholeTitle) {
    ScopedMessageSink toolkit(toolkitMessageSink());
    testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    struct Case {
        const wchar_t* question;
        const wchar_t* title;
    };
    const Case questions[] = {{L"Удалить заказ?", L"Подтверждение"},
                              {L"Удалить остаток?", L"Подтверждение"},
                              {L"Удалить изделие?", L"Предупреждение"}};
    for (const auto& c : questions) {
        SCOPED_TRACE(std::string(wxString(c.question).utf8_str()));
        // The same title over a dialog far wider than it needs.
        int wholeTitle = 0;
        {
            auto* wide = new wxDialog(nullptr, wxID_ANY, c.title, wxDefaultPosition, wxSize(500, 150));
            wide->Show();
            testing::waitActive(wide);
            wholeTitle = titleBarInkColumns(c.title);
            wide->Destroy();
            yieldFor(100);
        }
        ASSERT_GT(wholeTitle, 0) << "the wide dialog's title bar was not read";
        int shownWidth = 0, neededWidth = 0, shownTitle = 0;
        wxTheApp->CallAfter([&] {
            if (QuestionBox* box = activeQuestion()) {
                shownWidth = box->GetClientSize().x;
                neededWidth = box->widthForTitle();
                shownTitle = titleBarInkColumns(c.title);
            }
            wxUIActionSimulator().Char(WXK_RETURN);
        });
        EXPECT_FALSE(askYesNo(c.question, false, c.title));  // No is the default
        EXPECT_EQ(shownTitle, wholeTitle) << "the manager cut the title";
        EXPECT_GE(shownWidth, neededWidth);
        yieldFor(100);
    }
}

// Escape answers No, even where Yes is the default, as the toolkit's box did.
TEST(ToolkitMessages, EscapeAnswersNo) {
    ScopedMessageSink toolkit(toolkitMessageSink());
    testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    wxTheApp->CallAfter([] {
        activeQuestion();
        wxUIActionSimulator().Char(WXK_ESCAPE);
        yieldFor(500);
        if (QuestionBox* box = shownQuestion()) {
            ADD_FAILURE() << "Escape left the question open";
            box->EndModal(wxID_YES);
        }
    });
    EXPECT_FALSE(askYesNo(L"Сохранить текущий заказ?", true));
}

// The whole screen: the box is the toolkit's own window, over the frame.
TEST(ToolkitMessages, ScreenshotQuestionBox) {
    if (!testing::screenshotsRequested()) GTEST_SKIP() << "no QZ_SCREENSHOT_DIR";
    ScopedMessageSink toolkit(toolkitMessageSink());
    testing::ScopedWindowManager manager;
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"Tavrin Pro", wxDefaultPosition, wxSize(600, 400));
    frame->Show();
    yieldFor(300);
    // The screen once the box is up, then Enter answers it.
    const auto shootThenAnswer = [](const std::string& name) {
        wxTheApp->CallAfter([name] {
            yieldFor(600);
            const std::string command = std::string("import -window root '") +
                                        std::getenv("QZ_SCREENSHOT_DIR") + "/" + name + ".png'";
            EXPECT_EQ(std::system(command.c_str()), 0);
            wxUIActionSimulator().Char(WXK_RETURN);
        });
    };
    shootThenAnswer("question_yes_no");
    askYesNo(L"Сохранить текущий заказ?", true);
    // A short question: the title whole above it.
    shootThenAnswer("question_short_title");
    askYesNo(L"Удалить заказ?", false);
    frame->Destroy();
}

}  // namespace
}  // namespace qz::wx
