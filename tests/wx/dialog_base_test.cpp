#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <wx/frame.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "support/window_manager.h"
#include "support/wx_test.h"
#include "tools/property_registry.h"
#include "wx/dialog_base.h"
#include "wx/placement_checks.h"
#include "xml_tools/temp_folder.h"

namespace qz::wx {
namespace {

using testing::yieldFor;

// A dialog with an OK and a Cancel button in a sizer.
class DialogTest : public ::testing::Test {
protected:
    DialogTest() : dialog(L"Параметры заказа") {
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        ok = new wxButton(&dialog, wxID_OK, "OK");
        cancel = new wxButton(&dialog, wxID_CANCEL, L"Отмена");
        sizer->Add(ok, 1, wxEXPAND);
        sizer->Add(cancel, 1, wxEXPAND);
        dialog.SetSizer(sizer);
    }
    int showAnd(std::function<void()> action) {
        dialog.CallAfter([action] {
            yieldFor(50);
            action();
        });
        return dialog.ShowModal();
    }

    static void click(wxButton* button) {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }

    Dialog dialog;
    wxButton* ok = nullptr;
    wxButton* cancel = nullptr;
};

TEST_F(DialogTest, BuiltAsEveryDialogOfTheProgram) {
    EXPECT_EQ(dialog.GetParent(), nullptr);
    EXPECT_EQ(dialog.GetTitle(), L"Параметры заказа");
    EXPECT_EQ(dialog.GetName(), "dialogBox");
    for (long style : {wxCAPTION, wxSYSTEM_MENU, wxRESIZE_BORDER, wxCLIP_CHILDREN})
        EXPECT_TRUE(dialog.HasFlag(style)) << style;
}

TEST_F(DialogTest, ButtonsAndEscapeEndTheModalLoop) {
    wxUIActionSimulator keys;
    const struct {
        const char* name;
        std::function<void()> action;
        int result;
    } cases[] = {
        {"OK", [&] { click(ok); }, 5100},
        {"Cancel", [&] { click(cancel); }, 5101},
        {"Escape", [&] {
             ok->SetFocus();
             yieldFor(50);
             keys.Char(WXK_ESCAPE);
             yieldFor(100);
         }, 5101},
    };
    for (const auto& c : cases) EXPECT_EQ(showAnd(c.action), c.result) << c.name;
}

TEST_F(DialogTest, ResizingLaysTheChildrenOut) {
    dialog.Show();
    dialog.SetSize(400, 120);
    // Laid out once the toolkit has the new size back from the server.
    testing::waitUntil([this] { return std::abs(ok->GetSize().x - dialog.GetClientSize().x / 2) <= 1; });
    const int half = dialog.GetClientSize().x / 2;
    EXPECT_NEAR(ok->GetSize().x, half, 1);
    EXPECT_EQ(cancel->GetPosition().x, ok->GetSize().x);
    dialog.Hide();
}

// A record dialog's shape: rows of text over the OK and Cancel bar, fitted.
class FittedDialog : public Dialog {
public:
    FittedDialog() : Dialog(L"Остаток листового материала") {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        for (const wchar_t* text : {L"Л-1", L"ЛДСП Бук 16", L"2800"})
            sizer->Add(new wxTextCtrl(this, wxID_ANY, text), 0, wxEXPAND | wxALL, 8);
        auto* bar = new wxBoxSizer(wxHORIZONTAL);
        bar->Add(new wxButton(this, wxID_OK, "OK"));
        cancel = new wxButton(this, wxID_CANCEL, L"Отменить");
        bar->Add(cancel, 0, wxLEFT, 8);
        sizer->Add(bar, 0, wxALIGN_CENTRE | wxALL, 8);
        SetSizer(sizer);
        Fit();
        CentreOnScreen();
    }
    wxButton* cancel;
};

// Closing a dialog with the mouse under a window manager used to leave the
// next one in the screen's corner, a title bar's height too short, with its
// buttons cut to slivers.
TEST(DialogPlacement, EachOpeningIsCentredAndWhole) {
    testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    // The program's window is shown before any dialog.
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"Tavrin Pro", wxDefaultPosition, wxSize(700, 500));
    frame->Show();
    ASSERT_TRUE(testing::waitPlaced(frame));
    for (int opening = 1; opening <= 3; ++opening) {
        FittedDialog dialog;
        dialog.CallAfter([&dialog, opening] {
            EXPECT_TRUE(testing::opensWholeAndCentred(dialog)) << "opening " << opening;
            testing::clickWithMouse(dialog.cancel);
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL) << "opening " << opening;
    }
    // The same window shown again is centred again, after a move.
    FittedDialog dialog;
    for (int opening = 1; opening <= 2; ++opening) {
        dialog.CallAfter([&dialog, opening] {
            EXPECT_TRUE(testing::opensWholeAndCentred(dialog)) << "reopening " << opening;
            dialog.Move(10, 10);
            testing::yieldFor(50);
            testing::clickWithMouse(dialog.cancel);
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL) << "reopening " << opening;
    }
    frame->Destroy();
}

// A whole session's course: a manager that frames dialogs and goes, dialogs
// on the bare display, then another manager. The first dialog each manager
// frames is as whole and centred as the later ones, and on the bare display
// a dialog keeps the size it was laid out with.
TEST(DialogPlacement, TheFirstDialogUnderEachManagerIsWholeWithOrWithoutOneBefore) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"Tavrin Pro", wxDefaultPosition, wxSize(700, 500));
    frame->Show();
    testing::yieldFor(200);
    auto openAndClose = [](const char* when, const std::function<void(FittedDialog&)>& close) {
        FittedDialog dialog;
        dialog.CallAfter([&dialog, when, close] {
            EXPECT_TRUE(testing::opensWholeAndCentred(dialog)) << when;
            close(dialog);
            if (!testing::waitUntil([&dialog] { return !dialog.IsModal(); })) {
                ADD_FAILURE() << when << ": the dialog stayed open";
                dialog.EndModal(wxID_CANCEL);
            }
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL) << when;
    };
    auto byCloseBox = [](FittedDialog& dialog) { testing::clickCloseBox(dialog); };
    auto byCancel = [](FittedDialog& dialog) { testing::clickWithMouse(dialog.cancel); };
    {
        testing::ScopedWindowManager manager;
        ASSERT_TRUE(manager.running());
        openAndClose("first under the first manager", byCloseBox);
        openAndClose("second under the first manager", byCancel);
    }
    for (int opening = 1; opening <= 2; ++opening) {
        FittedDialog dialog;
        const wxSize laidOut = dialog.GetClientSize();
        dialog.CallAfter([&dialog, laidOut, opening] {
            // Until the window is mapped, the toolkit may still count the frame the
            // last manager drew.
            testing::waitUntil([&dialog, laidOut] {
                return dialog.GetClientSize() == laidOut && dialog.GetSize() == dialog.GetClientSize();
            });
            EXPECT_EQ(dialog.GetClientSize(), laidOut) << "bare display, opening " << opening;
            EXPECT_EQ(dialog.GetSize(), dialog.GetClientSize()) << "nothing frames it";
            dialog.EndModal(wxID_CANCEL);
        });
        dialog.ShowModal();
    }
    {
        testing::ScopedWindowManager manager;
        ASSERT_TRUE(manager.running());
        openAndClose("first under the second manager", byCancel);
        openAndClose("after the close box", byCloseBox);
        openAndClose("again", byCancel);
    }
    frame->Destroy();
}

// A dialog that keeps its size in the settings, as the orders journal and
// the choosers do.
class KeptDialog : public Dialog {
public:
    KeptDialog() : Dialog(L"Выберите заказ") {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxTextCtrl(this, wxID_ANY, L"А-1", wxDefaultPosition, wxDefaultSize,
                                  wxTE_MULTILINE), 1, wxEXPAND);
        sizer->Add(new wxButton(this, wxID_CANCEL, L"Отменить"), 0, wxALIGN_CENTRE | wxALL, 8);
        SetSizer(sizer);
        Fit();
        keepSizeIn(L"KeptDialog");
        CentreOnScreen();
    }
};

// Opens a KeptDialog on the installed settings, does `whileShown` once the
// manager has placed it, closes it and lets it go `hiddenFor` ms later.
void openKept(const std::function<void(KeptDialog&)>& whileShown, int hiddenFor) {
    KeptDialog dialog;
    dialog.CallAfter([&] {
        EXPECT_TRUE(testing::opensWholeAndCentred(dialog));
        whileShown(dialog);
        dialog.EndModal(wxID_CANCEL);
    });
    dialog.ShowModal();
    testing::yieldFor(hiddenFor);
}

// Under a window manager, a kept size used to be the inside at one opening
// and the whole window at the next, and it grew by the frame at every start:
// the first dialog after a maximised frame or after a hidden one is made
// before the toolkit knows the frame, and a hidden dialog's frame is let go
// of. Two starts through one settings file: the second shows what the first
// showed when it closed, centred and whole.
TEST(DialogKeptSize, TheNextStartShowsWhatTheLastOneShowedAtClosing) {
    testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    qz::testing::TempFolder folder;
    const std::wstring file = qz::testing::TempFolder::wide(folder.file("properties.xml"));
    const struct {
        const char* name;
        bool maximisedFrame;
        wxSize resizedTo;    // by the user while shown; 0 × 0: left as opened
        int hiddenFor;       // milliseconds between closing and going
    } cases[] = {
        {"as opened, after a maximised frame", true, {}, 0},
        {"resized, after a maximised frame, hidden a while", true, {700, 520}, 400},
        {"resized, after a plain frame", false, {720, 500}, 0},
        {"as opened, after a plain frame, hidden a while", false, {}, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(folder.file("properties.xml").c_str());
        auto* frame = new wxFrame(nullptr, wxID_ANY, L"Tavrin Pro", wxDefaultPosition, wxSize(700, 500));
        if (c.maximisedFrame) frame->Maximize();
        frame->Show();
        testing::yieldFor(300);
        tools::PropertyRegistry::install(file);
        wxSize closedInside, closedWhole;
        openKept([&](KeptDialog& dialog) {
            EXPECT_EQ(dialog.GetClientSize(), wxSize(640, 480)) << "a fresh settings file";
            if (c.resizedTo != wxSize()) {
                dialog.SetSize(c.resizedTo);
                EXPECT_TRUE(testing::waitUntil([&] { return dialog.GetSize() == c.resizedTo; }));
            }
            closedInside = dialog.GetClientSize();
            closedWhole = dialog.GetSize();
        }, c.hiddenFor);
        tools::PropertyRegistry::instance().save();
        tools::PropertyRegistry::install(file);  // the next start
        openKept([&](KeptDialog& dialog) {
            EXPECT_EQ(dialog.GetClientSize(), closedInside);
            EXPECT_EQ(dialog.GetSize(), closedWhole);
        }, c.hiddenFor);
        tools::PropertyRegistry::instance().section = L"KeptDialog";
        EXPECT_EQ(tools::PropertyRegistry::instance().getInt(L"width", 0), closedInside.x);
        EXPECT_EQ(tools::PropertyRegistry::instance().getInt(L"height", 0), closedInside.y);
        frame->Destroy();
        testing::yieldFor(100);
    }
}

}  // namespace
}  // namespace qz::wx
