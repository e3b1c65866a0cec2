// The help viewer's options dialog (its options tool, clicked with the real
// pointer under a window manager) reads the program's own words on its
// buttons, "OK" and «Отменить», on a desktop of any language, with the
// toolkit's Russian catalogue loaded as the program loads it: what GTK draws
// on them. The toolkit makes them without a label, as GTK's stock buttons,
// which read "OK" and "Cancel" on an English desktop. The viewer's boxes, its
// search and the dialog's font size, take the first line of a paste.
#include <gtest/gtest.h>

#include <string>

#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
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

using wx::testing::firstBelow;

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
        wxToolBar* tools = firstBelow<wxToolBar>(viewer);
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

// A spreadsheet's cell pasted with Ctrl+V into the viewer's search box (its
// tab chosen) and into the options dialog's font size: each takes the
// first line, without its line break.
TEST(HelpOptionsButtons, TheViewersBoxesTakeTheFirstLineOfAPaste) {
    wx::testing::RecordingMessageSink messages;
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    HelpBook book(tools::toWide(qz::testing::sourceTree().string()) + L"/");
    book.showContents();
    wxHtmlHelpFrame* viewer = book.controller()->GetFrame();
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(wx::testing::waitPlaced(viewer));
    const auto pasteInto = [](wxWindow* box, const wxString& pasted) {
        wx::testing::clickWithMouse(box, wxPoint(12, box->GetClientSize().y / 2));
        EXPECT_TRUE(wx::testing::waitUntil([box] { return wxWindow::FindFocus() == box; }))
            << "the click gave the box no focus";
        wx::testing::pressKey('A', wxMOD_CONTROL);
        EXPECT_TRUE(wx::testing::putOnClipboard(pasted));
        wx::testing::pressKey('V', wxMOD_CONTROL);
    };

    wxNotebook* tabs = firstBelow<wxNotebook>(viewer);
    ASSERT_NE(tabs, nullptr);
    wxTextCtrl* search = nullptr;
    for (std::size_t page = 0; page < tabs->GetPageCount() && !search; ++page)
        if (tabs->GetPageText(page) == L"Поиск" || tabs->GetPageText(page) == L"Search") {
            tabs->SetSelection(page);
            search = firstBelow<wxTextCtrl>(tabs->GetPage(page));
        }
    ASSERT_NE(search, nullptr);
    wx::testing::settle();
    pasteInto(search, L"Раскрой\r\n");
    EXPECT_EQ(search->GetValue(), L"Раскрой");

    wxString fontSize;
    const DialogAnswer<wxDialog> answer([&](wxDialog& dialog) {
        auto* size = firstBelow<wxSpinCtrl>(&dialog);
        ASSERT_NE(size, nullptr);
        pasteInto(size, L"14\n");
        fontSize = size->GetTextValue();
        wx::testing::clickWithMouse(dialog.FindWindow(wxID_CANCEL));
    });
    wx::testing::clickTool(firstBelow<wxToolBar>(viewer), wxID_HTML_OPTIONS);
    EXPECT_EQ(answer.answered, 1);
    EXPECT_EQ(fontSize, L"14");
    book.close();
    wx::testing::yieldFor(100);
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
    wxToolBar* tools = firstBelow<wxToolBar>(viewer);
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
