// The toolkit's boxes as the program shows them: questions in Russian with
// the default button asked for, answered with the keyboard under a window
// manager; a start-up box without parent.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <string>

#include "support/screen_reads.h"
#include "support/window_manager.h"
#include "support/wx_test.h"
#include "wx/message_sink.h"
#include "wx/question_box.h"

namespace qz::wx {
namespace {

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

QuestionBox* shownQuestion() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* box = dynamic_cast<QuestionBox*>(window); box && box->IsShown()) return box;
    return nullptr;
}

// The question box once the manager has framed it and given it the keyboard
// (brought up as a user would when the manager left it under another
// window); null, with a test failure, when no box came up.
QuestionBox* activeQuestion() {
    if (!testing::waitUntil([] { return shownQuestion() != nullptr; })) {
        ADD_FAILURE() << "no question box came up";
        return nullptr;
    }
    QuestionBox* box = shownQuestion();
    EXPECT_TRUE(testing::waitPlaced(box) && testing::waitUntil([box] { return box->IsActive(); }))
        << "the question box did not take the keyboard";
    return box;
}

// The short questions of the program, shown by the toolkit under a window
// manager: each box is as wide as its title needs in the manager's title bar
// and is answered with the keyboard.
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
        int shownWidth = 0, neededWidth = 0;
        wxString shownTitle;
        wxTheApp->CallAfter([&] {
            if (QuestionBox* box = activeQuestion()) {
                shownWidth = box->GetClientSize().x;
                neededWidth = box->widthForTitle();
                shownTitle = box->GetTitle();
            }
            wxUIActionSimulator().Char(WXK_RETURN);
        });
        EXPECT_FALSE(askYesNo(c.question, false, c.title));  // No is the default
        EXPECT_EQ(shownTitle, wxString(c.title));
        // Wider than the title in bold type with the manager's buttons beside it.
        EXPECT_GE(shownWidth, neededWidth);
        EXPECT_GT(neededWidth, managerTitleBarControls);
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
