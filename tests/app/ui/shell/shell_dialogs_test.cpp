// The About box, the OK and cancel row, the frame title and the status
// message, under Xvfb.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/filesys.h>
#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>
#include <wx/sizer.h>

#include "app/ui/shell/about_dialog.h"
#include "app/ui/shell/ok_cancel_sizer.h"
#include "app/ui/shell/russian_toolkit_texts.h"
#include "app/ui/shell/status_message.h"
#include "app/ui/shell/toolkit_answers.h"
#include "support/window_manager.h"
#include "support/wx_test.h"
#include "tools/text.h"
#include "wx/dialog_base.h"
#include "wx/html_window.h"

namespace qz::Tavrin {
namespace {

// Runs dialogs modally and checks how they end. Work queued with CallAfter, or handed to a
// DialogAnswer, runs inside the loop of the blocking call, acts on the open dialog and ends it;
// the code after the call then checks the result. The answer must be set up before the call, which
// otherwise would not return. Status messages need no loop: their text is read from the bar as
// scopes open and close.
bool logoPresent() {
    wxFileSystem files;
    std::unique_ptr<wxFSFile> file(files.OpenFile(wxS("memory:Tavrin.bmp")));
    return file != nullptr;
}

TEST(AboutDialogTest, TheLogoIsThereEachTimeTheBoxIsShown) {
    // The second pass proves that the logo's memory file is put back after the first closing
    // removed it.
    for (int time = 0; time < 2; ++time) {
        bool logoWhileShown = false;
        bool fits = false;
        wxTheApp->CallAfter([&] {
            logoWhileShown = logoPresent();
            // The box is made inside showAboutDialog, which hands out no pointer, so it is looked
            // up among the top-level windows. IsModal comes first because EndModal is valid only
            // for a dialog shown modally.
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* box = dynamic_cast<AboutDialog*>(window); box && box->IsModal()) {
                    const auto* page = box->html()->GetInternalRepresentation();
                    const wxSize client = box->html()->GetClientSize();
                    // A laid-out page no larger than the client area on either axis needs no
                    // scrolling.
                    fits = page->GetWidth() <= client.x && page->GetHeight() <= client.y;
                    EXPECT_EQ(box->GetTitle(), L"О программе");
                    box->EndModal(wxID_OK);
                }
        });
        showAboutDialog();
        EXPECT_TRUE(logoWhileShown);
        EXPECT_TRUE(fits);
        EXPECT_FALSE(logoPresent());
    }
    const std::wstring page = aboutPage();
    EXPECT_NE(page.find(L"Версия 1.3.0"), std::wstring::npos);
    EXPECT_NE(page.find(L"Оптимальный раскрой листовых материалов"), std::wstring::npos);
    EXPECT_NE(page.find(L"memory:Tavrin.bmp"), std::wstring::npos);
}

TEST(OkCancelSizerTest, OkIsTheDefaultAndBothEndTheDialog) {
    // Each label is paired with one way out: the Latin one is ended by OK, the Cyrillic one by
    // cancel.
    for (const auto& [okText, code] : {std::pair{latinOk, wxID_OK}, std::pair{cyrillicOk, wxID_CANCEL}}) {
        auto* dialog = new wx::Dialog(L"Проба");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        createOkCancelSizer(sizer, dialog, okText);
        dialog->SetSizerAndFit(sizer);
        auto* ok = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_OK));
        auto* cancel = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_CANCEL));
        ASSERT_TRUE(ok && cancel);
        EXPECT_EQ(ok->GetLabel(), okText);
        EXPECT_EQ(cancel->GetLabel(), L"Отменить");
        EXPECT_EQ(ok->GetName(), L"button");
        EXPECT_EQ(dialog->GetDefaultItem(), ok);
        // The code is copied under its own name because a structured binding cannot be captured
        // directly before C++20.
        wxTheApp->CallAfter([dialog, code = code] {
            wxCommandEvent click(wxEVT_BUTTON, code);
            click.SetEventObject(dialog->FindWindow(code));
            // A command event given to the button climbs to its parents, so the dialog handles it
            // as it would a real click.
            dialog->FindWindow(code)->GetEventHandler()->ProcessEvent(click);
        });
        EXPECT_EQ(dialog->ShowModal(), code);
        dialog->Destroy();
    }
}

// Made under wxID_OK, a label equal to the toolkit's own for it ("OK"; "ОК"
// once its Russian catalogue is loaded) became GTK's stock button: GTK's
// text in the desktop's language, and Alt+O accepting the dialog.
TEST(OkCancelSizerTest, TheButtonsAreTheProgramsOwnWithOrWithoutTheToolkitsRussianTexts) {
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    for (const bool russianTexts : {false, true}) {
        // Emplaced on the second pass alone, and destroyed at the end of that pass, after its
        // dialogs are gone.
        std::optional<testing::ScopedToolkitRussianTexts> russian;
        if (russianTexts) russian.emplace();
        for (const std::wstring okText : {latinOk, cyrillicOk}) {
            SCOPED_TRACE((russianTexts ? "Russian texts, " : "no translations, ") + tools::toNarrow(okText));
            auto* dialog = new wx::Dialog(L"Проба");
            auto* sizer = new wxBoxSizer(wxVERTICAL);
            createOkCancelSizer(sizer, dialog, okText);
            dialog->SetSizerAndFit(sizer);
            // Alt+O must do nothing here. If it reached a mnemonic on the OK button, ShowModal
            // would return wxID_OK before Escape could cancel.
            testing::DialogAnswer<wx::Dialog> answer([](wx::Dialog&) {
                wx::testing::pressKey('o', wxMOD_ALT);  // the stock button's mnemonic
                wxUIActionSimulator().Char(WXK_ESCAPE);  // its key-up finds the dialog gone
            });
            EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
            EXPECT_EQ(answer.answered, 1);
            // The end of ShowModal merely hides the dialog; its buttons can be read until Destroy.
            EXPECT_EQ(dialog->FindWindow(wxID_OK)->GetLabel(), okText);
            EXPECT_EQ(dialog->FindWindow(wxID_CANCEL)->GetLabel(), L"Отменить");
            dialog->Destroy();
            wx::testing::yieldFor(20);
        }
    }
}

TEST(StatusMessageTest, ThePreviousTextComesBack) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("frame"));
    frame->CreateStatusBar(1);
    frame->SetStatusText(wxS("Готово"));
    {
        // Each message restores the text it found, so the nesting unwinds in reverse: the inner
        // one brings back the saving text and the outer one brings back "Готово".
        StatusMessage outer(frame, L"Сохранение заказа...");
        EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), L"Сохранение заказа...");
        {
            StatusMessage inner(frame, L"Открытие заказа...");
            EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), L"Открытие заказа...");
        }
        EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), L"Сохранение заказа...");
    }
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), L"Готово");
    frame->Destroy();

    auto* bare = new wxFrame(nullptr, wxID_ANY, wxS("bare"));
    { StatusMessage nothing(bare, L"Сохранение заказа..."); }  // no status bar: nothing shown
    // A null frame is accepted too. This message lives to the end of the test, beyond the Destroy
    // of both frames.
    StatusMessage noFrame(nullptr, L"Сохранение заказа...");
    bare->Destroy();
    wx::testing::yieldFor(20);
}

}  // namespace
}  // namespace qz::Tavrin
