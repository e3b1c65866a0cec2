#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include "support/wx_test.h"
#include "wx/dialog_base.h"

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
    yieldFor(50);
    const int half = dialog.GetClientSize().x / 2;
    EXPECT_NEAR(ok->GetSize().x, half, 1);
    EXPECT_EQ(cancel->GetPosition().x, ok->GetSize().x);
    dialog.Hide();
}

}  // namespace
}  // namespace qz::wx
