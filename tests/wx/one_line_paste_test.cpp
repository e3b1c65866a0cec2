// What a one-line box takes of a pasted text: its first line, up to the
// first '\n' or '\r', tabs and all, as a cell copied from a spreadsheet
// comes with its line break. Under a window manager, with the real keys and
// pointer: Ctrl+V and the middle button (the primary selection) into a text
// box and an editable combo box take the first line; a multi-line box keeps
// the breaks.
#include "wx/one_line_paste.h"

#include <gtest/gtest.h>

#include <string>

#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "support/window_manager.h"
#include "support/wx_test.h"
#include "wx/dialog_base.h"

namespace qz::wx {
namespace {

TEST(OneLinePaste, TheFirstLineEndsAtTheFirstBreak) {
    const struct {
        const char* name;
        std::wstring pasted;
        std::wstring line;
    } cases[] = {
        {"a spreadsheet's cell", L"M19\n", L"M19"},
        {"a cell from a Windows program", L"M19\r\n", L"M19"},
        {"a lone carriage return", L"a\rb", L"a"},
        {"a break first", L"\nx", L""},
        {"tabs kept", L"Бок\t716\t396\nДно", L"Бок\t716\t396"},
        {"two lines", L"Кромка ПВХ\r\nЛДСП", L"Кромка ПВХ"},
        {"no break", L"ЛДСП Бук 16", L"ЛДСП Бук 16"},
        {"nothing", L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(firstLine(c.pasted), c.line) << c.name;
}

class OneLineBoxesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(manager.running());
        dialog = new Dialog(L"Вставка");
        auto* column = new wxBoxSizer(wxVERTICAL);
        text = new wxTextCtrl(dialog, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(240, -1));
        const wxString zooms[] = {wxS("50%"), wxS("100%")};
        combo = new wxComboBox(dialog, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(240, -1),
                               WXSIZEOF(zooms), zooms);
        lines = new wxTextCtrl(dialog, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(240, 80),
                               wxTE_MULTILINE);
        for (wxWindow* box : {static_cast<wxWindow*>(text), static_cast<wxWindow*>(combo),
                              static_cast<wxWindow*>(lines)}) {
            takeFirstLineOfPastes(box);
            column->Add(box, 0, wxALL | wxEXPAND, 8);
        }
        dialog->SetSizerAndFit(column);
        dialog->Show();
        ASSERT_TRUE(testing::waitPlaced(dialog));
    }
    void TearDown() override {
        if (dialog) dialog->Destroy();
        {
            wxClipboardLocker locker;
            wxTheClipboard->UsePrimarySelection(true);
            wxTheClipboard->Clear();
            wxTheClipboard->UsePrimarySelection(false);
        }
        testing::yieldFor(20);
    }

    // The box emptied, clicked in its text and given `pasted` with Ctrl+V;
    // what it holds then.
    static wxString pastedWithCtrlV(wxTextEntry* entry, wxWindow* box, const wxString& pasted) {
        entry->ChangeValue(wxEmptyString);
        testing::clickWithMouse(box, wxPoint(20, box->GetClientSize().y / 2));
        EXPECT_TRUE(testing::waitUntil([box] { return box->HasFocus() || box->IsDescendant(wxWindow::FindFocus()); }))
            << "the click gave the box no focus";
        EXPECT_TRUE(testing::putOnClipboard(pasted));
        testing::pressKey('V', wxMOD_CONTROL);
        return entry->GetValue();
    }

    // `selected` made the primary selection, as selecting it in another
    // program does, and pasted with the middle button into the emptied box;
    // what the box holds once it holds anything.
    static wxString pastedWithTheMiddleButton(wxTextEntry* entry, wxWindow* box, const wxString& selected) {
        entry->ChangeValue(wxEmptyString);
        {
            wxClipboardLocker locker;
            EXPECT_FALSE(!locker);
            wxTheClipboard->UsePrimarySelection(true);
            wxTheClipboard->SetData(new wxTextDataObject(selected));
            wxTheClipboard->UsePrimarySelection(false);
        }
        const auto aim = testing::aimAt(box, wxPoint(20, box->GetClientSize().y / 2));
        if (!aim) return wxString();
        testing::movePointer(*aim);
        wxUIActionSimulator().MouseClick(wxMOUSE_BTN_MIDDLE);
        EXPECT_TRUE(testing::waitUntil([entry] { return !entry->IsEmpty(); })) << "nothing was pasted";
        testing::settle();
        return entry->GetValue();
    }

    testing::ScopedWindowManager manager;
    Dialog* dialog = nullptr;
    wxTextCtrl* text = nullptr;
    wxComboBox* combo = nullptr;
    wxTextCtrl* lines = nullptr;
};

TEST_F(OneLineBoxesTest, APasteTakesTheFirstLineInAOneLineBoxOnly) {
    EXPECT_EQ(pastedWithCtrlV(text, text, L"M19\n"), L"M19");
    EXPECT_EQ(pastedWithCtrlV(text, text, L"Бок\t716\r\n"), L"Бок\t716");
    EXPECT_EQ(pastedWithCtrlV(combo, combo, L"150%\r\n"), L"150%");
    EXPECT_EQ(pastedWithCtrlV(lines, lines, L"Бок\nДно\n"), L"Бок\nДно\n");
    EXPECT_EQ(pastedWithTheMiddleButton(text, text, L"M19\nM20"), L"M19");
    EXPECT_EQ(pastedWithTheMiddleButton(combo, combo, L"80%\r\n"), L"80%");
}

}  // namespace
}  // namespace qz::wx
