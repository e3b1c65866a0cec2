// The buttons of the program's boxes read the program's own words on a
// desktop of any language, with the toolkit's Russian catalogue loaded as
// the program loads it: what GTK draws on them, not the label wx keeps. A
// label equal to the catalogue's word for its standard id ("Да" for Yes)
// used to make GTK's stock button, which speaks the desktop's language.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <wx/app.h>
#include <wx/uiaction.h>

#include "app/ui/shell/russian_toolkit_texts.h"
#include "support/gtk_texts.h"
#include "support/scoped_process_locale.h"
#include "support/screen_reads.h"
#include "support/shown_question.h"
#include "support/window_manager.h"
#include "support/wx_test.h"
#include "wx/message_sink.h"
#include "wx/question_box.h"

namespace qz::Tavrin::testing {
namespace {

constexpr int gtkResponseOk = -5;  // GTK_RESPONSE_OK

TEST(ToolkitTextsButtons, TheBoxesButtonsReadTheProgramsWordsOnADesktopOfAnyLanguage) {
    const wx::ScopedMessageSink toolkit(wx::toolkitMessageSink());
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    // An English, a Russian and a Ukrainian desktop (a language chosen over
    // the locale's, as LANGUAGE does): GTK's stock Yes, No and OK read "Yes",
    // "No", "OK"; "Да", "Нет", "OK"; "Так", "Ні", "Гаразд".
    for (const auto& d : wx::testing::desktopsOfThreeLanguages) {
        SCOPED_TRACE(std::string(d.locale) + " " + (d.language ? d.language : ""));
        const qz::testing::ScopedProcessLocale desktop(d.locale, d.language);
        ASSERT_TRUE(desktop.set());
        const ScopedToolkitRussianTexts russian;

        // Read while the box is up, then answered with Enter as a user answers.
        std::string yes, no;
        wxTheApp->CallAfter([&] {
            if (wx::QuestionBox* box = wx::testing::activeQuestion()) {
                yes = wx::testing::shownButtonText(*box, wxID_YES);
                no = wx::testing::shownButtonText(*box, wxID_NO);
            }
            wxUIActionSimulator().Char(WXK_RETURN);
        });
        EXPECT_TRUE(wx::askYesNo(L"Сохранить текущий заказ?", true));
        EXPECT_EQ(yes, "Да");
        EXPECT_EQ(no, "Нет");
        wx::testing::yieldFor(100);

        std::optional<std::string> ok;
        wxTheApp->CallAfter([&] {
            if (wx::testing::waitActiveWindow([](const std::string& title) { return title == "Сведения"; }))
                ok = wx::testing::shownMessageBoxButtonText(gtkResponseOk);
            wxUIActionSimulator().Char(WXK_RETURN);
        });
        wx::messageSink().show(L"Сведения", L"Заказ сохранен.", wx::MessageIcon::information);
        EXPECT_EQ(ok, std::optional<std::string>("OK"));
        wx::testing::yieldFor(100);
    }
}

}  // namespace
}  // namespace qz::Tavrin::testing
