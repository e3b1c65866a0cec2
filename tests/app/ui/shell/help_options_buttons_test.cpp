// The help viewer's options dialog (its options tool, clicked with the real
// pointer under a window manager) reads the program's own words on its
// buttons, "OK" and «Отменить», on a desktop of any language, with the
// toolkit's Russian catalogue loaded as the program loads it: what GTK draws
// on them. The toolkit makes them without a label, as GTK's stock buttons,
// which read "OK" and "Cancel" on an English desktop.
#include <gtest/gtest.h>

#include <string>

#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/toolbar.h>

#include "app/ui/shell/help_book.h"
#include "app/ui/shell/russian_toolkit_texts.h"
#include "app/ui/shell/toolkit_answers.h"
#include "support/gtk_texts.h"
#include "support/recording_message_sink.h"
#include "support/scoped_process_locale.h"
#include "support/source_folder.h"
#include "support/window_manager.h"
#include "support/wx_test.h"
#include "tools/text.h"

namespace qz::Tavrin::testing {
namespace {

wxToolBar* toolBarBelow(wxWindow* window) {
    for (wxWindow* child : window->GetChildren()) {
        if (auto* bar = dynamic_cast<wxToolBar*>(child)) return bar;
        if (wxToolBar* bar = toolBarBelow(child)) return bar;
    }
    return nullptr;
}

TEST(HelpOptionsButtons, TheViewersOptionsDialogReadsTheProgramsWordsOnADesktopOfAnyLanguage) {
    wx::testing::RecordingMessageSink messages;
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    for (const auto& d : wx::testing::desktopsOfThreeLanguages) {
        SCOPED_TRACE(std::string(d.locale) + " " + (d.language ? d.language : ""));
        const qz::testing::ScopedProcessLocale desktop(d.locale, d.language);
        ASSERT_TRUE(desktop.set());
        const ScopedToolkitRussianTexts russian;
        HelpBook book(tools::toWide(qz::testing::sourceTree().string()) + L"/");
        book.showContents();
        wxHtmlHelpFrame* viewer = book.controller()->GetFrame();
        ASSERT_NE(viewer, nullptr);
        ASSERT_TRUE(wx::testing::waitPlaced(viewer));
        wxToolBar* tools = toolBarBelow(viewer);
        ASSERT_NE(tools, nullptr);

        std::string title, ok, cancel;
        bool wholeWords = false;
        const DialogAnswer<wxDialog> answer([&](wxDialog& dialog) {
            title = dialog.GetTitle().utf8_string();
            ok = wx::testing::shownButtonText(dialog, wxID_OK);
            cancel = wx::testing::shownButtonText(dialog, wxID_CANCEL);
            // As the toolkit gives the buttons their sizes, on a busy machine later.
            wholeWords = wx::testing::waitUntil([&] {
                for (const wxWindowID id : {wxID_OK, wxID_CANCEL}) {
                    wxWindow* button = dialog.FindWindow(id);
                    if (!button || button->GetSize().x < button->GetBestSize().x) return false;
                }
                return true;
            });
            wx::testing::clickWithMouse(dialog.FindWindow(wxID_CANCEL));
        });
        wx::testing::clickTool(tools, wxID_HTML_OPTIONS);
        EXPECT_EQ(answer.answered, 1);
        EXPECT_EQ(title, "Параметры просмотра помощи");
        EXPECT_EQ(ok, "OK");
        EXPECT_EQ(cancel, "Отменить");
        EXPECT_TRUE(wholeWords) << "a button narrower than its words";
        book.close();
        wx::testing::yieldFor(100);
    }
    EXPECT_TRUE(messages.messages.empty());
}

// The options dialog over the viewer on an English desktop, as a user meets it.
TEST(ScreenshotHelpOptionsTest, ScreenshotHelpOptionsDialog) {
    if (!wx::testing::screenshotsRequested()) GTEST_SKIP() << "no QZ_SCREENSHOT_DIR";
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    const qz::testing::ScopedProcessLocale desktop("C.UTF-8", nullptr);
    ASSERT_TRUE(desktop.set());
    const ScopedToolkitRussianTexts russian;
    HelpBook book(tools::toWide(qz::testing::sourceTree().string()) + L"/");
    book.showContents();
    wxHtmlHelpFrame* viewer = book.controller()->GetFrame();
    ASSERT_TRUE(wx::testing::waitPlaced(viewer));
    wxToolBar* tools = toolBarBelow(viewer);
    ASSERT_NE(tools, nullptr);
    const DialogAnswer<wxDialog> answer([&](wxDialog& dialog) {
        ASSERT_TRUE(wx::testing::waitPlaced(&dialog));
        wx::testing::saveScreenScreenshot("help_options_dialog");
        wx::testing::clickWithMouse(dialog.FindWindow(wxID_CANCEL));
    });
    wx::testing::clickTool(tools, wxID_HTML_OPTIONS);
    EXPECT_EQ(answer.answered, 1);
    book.close();
    wx::testing::yieldFor(100);
}

}  // namespace
}  // namespace qz::Tavrin::testing
