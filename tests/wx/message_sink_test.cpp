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

namespace qz::wx {
namespace {

using testing::yieldFor;

// GTK's stock labels follow the system's language, not the program's.
class ExpectRussianQuestion : public wxExpectModal<wxMessageDialog> {
public:
    ExpectRussianQuestion(int answer, long defaultStyle)
        : wxExpectModal<wxMessageDialog>(answer), defaultStyle_(defaultStyle) {}

protected:
    int OnInvoked(wxMessageDialog* box) const override {
        EXPECT_EQ(box->GetYesLabel(), wxString(L"Да"));
        EXPECT_EQ(box->GetNoLabel(), wxString(L"Нет"));
        EXPECT_EQ(box->GetMessageDialogStyle() & wxNO_DEFAULT, defaultStyle_);
        EXPECT_EQ(box->GetParent(), nullptr);
        return wxExpectModal<wxMessageDialog>::OnInvoked(box);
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

// The whole screen: the box is the toolkit's own window, over the frame.
TEST(ToolkitMessages, ScreenshotQuestionBox) {
    if (!testing::screenshotsRequested()) GTEST_SKIP() << "no QZ_SCREENSHOT_DIR";
    ScopedMessageSink toolkit(toolkitMessageSink());
    testing::ScopedWindowManager manager;
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"Tavrin Pro", wxDefaultPosition, wxSize(600, 400));
    frame->Show();
    yieldFor(300);
    wxTheApp->CallAfter([] {
        yieldFor(600);
        const std::string command = std::string("import -window root '") +
                                    std::getenv("QZ_SCREENSHOT_DIR") + "/question_yes_no.png'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        wxUIActionSimulator().Char(WXK_RETURN);
    });
    askYesNo(L"Сохранить текущий заказ?", true);
    frame->Destroy();
}

}  // namespace
}  // namespace qz::wx
