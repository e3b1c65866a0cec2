// A machine's name as a user meets it under a window manager, with the real
// pointer and keys: "Станки" chosen in the selector, a row clicked, then
// Shift+Insert (copy), Enter (open) or Insert (new) and the machine dialog
// answered with OK. The name box holds 31 characters: a longer stored name
// shows its start and stays whole unless the user edits it (an OK that
// changed only the kerf keeps it), an edited name is stored as the box holds
// it, never empty, and a longer clipboard text pasted into the box gives its
// start.
#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/timer.h>

#include <functional>
#include <string>

#include "app/core/shell/command_rules.h"
#include "app/ui/catalogues/catalogue_fixture.h"
#include "app/ui/catalogues/record_dialog_helpers.h"
#include "app/ui/catalogues/tool_edit_dialog.h"
#include "app/ui/catalogues/tools_panel.h"
#include "cutting/cutting_classes.h"
#include "support/window_manager.h"
#include "support/wx_test.h"
#include "wx/flat_button.h"

namespace qz::Tavrin::testing {
namespace {

const std::wstring longName = L"Станок форматно-раскроечный цеха номер 2";  // 40 characters
const std::wstring longStart = L"Станок форматно-раскроечный цех";          // its first 31
const std::wstring longEdited = L"Станок форматно-раскроечный це2";         // its last one typed over

ToolEditDialog* shownMachineDialog() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<ToolEditDialog*>(window); dialog && dialog->IsModal())
            return dialog;
    return nullptr;
}

// Runs the step planned for the modal machine dialog once it shows (the
// dialog opens inside the key's own dispatch, where deferred calls wait; a
// timer reaches its modal loop). A dialog that shows with no step planned,
// or that its step did not close, is cancelled with a failure, so that a
// failing case never waits for a user.
class MachineDialogWatch : public wxTimer {
public:
    MachineDialogWatch() { Start(40); }
    ~MachineDialogWatch() override { Stop(); }

    void plan(std::function<void(ToolEditDialog&)> step) {
        step_ = std::move(step);
        done_ = false;
    }
    bool done() const { return done_; }

    void Notify() override {
        if (busy_) return;
        ToolEditDialog* dialog = shownMachineDialog();
        if (!dialog) return;
        busy_ = true;
        if (step_) {
            auto step = std::move(step_);
            step_ = nullptr;
            step(*dialog);
            if (!wx::testing::waitUntil([dialog] { return !dialog->IsModal(); })) {
                ADD_FAILURE() << "the machine dialog stayed open";
                dialog->EndModal(wxID_CANCEL);
            }
            done_ = true;
        } else {
            ADD_FAILURE() << "a machine dialog opened unasked";
            dialog->EndModal(wxID_CANCEL);
        }
        busy_ = false;
    }

private:
    std::function<void(ToolEditDialog&)> step_;
    bool busy_ = false;
    bool done_ = false;
};

dpm::TextValueControl* nameBox(ToolEditDialog& dialog) {
    return windowsOf<dpm::TextValueControl>(&dialog).at(0);
}

void clickOk(ToolEditDialog& dialog) {
    wxWindow* ok = dialog.FindWindow(wxID_OK);
    ASSERT_NE(ok, nullptr);
    wx::testing::clickWithMouse(ok);
}

class MachineNameTest : public CataloguePagesShellTest {
protected:
    void SetUp() override {
        CataloguePagesShellTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        frame->SetSize(1100, 800);
        frame->Raise();
        wx::testing::yieldFor(100);
    }
    void TearDown() override {
        wxTheClipboard->Clear();
        CataloguePagesShellTest::TearDown();
    }

    std::int32_t store(const std::wstring& name) {
        auto tool = cutting::Tool::create();
        tool->name = name;
        save<cutting::ToolClass>(tool);
        return tool->getId();
    }

    // "Станки" clicked in the selector.
    ToolsPanel* chooseMachinesWithTheMouse() {
        wx::FlatButton* button = nullptr;
        for (const auto& group : frame->selector()->getGroups())
            for (const auto& item : group->getItems())
                if (item->getButton() && item->getButton()->GetId() == commands::tools)
                    button = item->getButton();
        if (!button) return nullptr;
        wx::testing::clickWithMouse(button);
        wx::testing::waitUntil([&] { return dynamic_cast<ToolsPanel*>(frame->page()) != nullptr; });
        return dynamic_cast<ToolsPanel*>(frame->page());
    }

    // Clicks the name cell of the machine's row, which gives the table the keyboard.
    void clickRowOf(ToolsPanel* page, std::int32_t key) {
        page->selectById(key);
        auto* grid = page->getGrid();
        const wxRect cell = grid->CellToRect(grid->GetGridCursorRow(), 1);
        wx::testing::clickWithMouse(grid->GetGridWindow(),
                                    grid->CalcScrolledPosition(cell.GetPosition() + wxPoint(8, cell.height / 2)));
        ASSERT_TRUE(wx::testing::waitUntil([grid] {
            const wxWindow* focus = wxWindow::FindFocus();
            return focus && (focus == grid || focus->GetParent() == grid);
        })) << "the click did not give the table the keyboard";
        ASSERT_EQ(page->getSelectedId(), key);
    }

    // Presses the key on the table; `step` answers the machine dialog it opens.
    void pressForDialog(int key, int modifiers, std::function<void(ToolEditDialog&)> step) {
        watch.plan(std::move(step));
        wx::testing::pressKey(key, modifiers);
        EXPECT_TRUE(wx::testing::waitUntil([&] { return watch.done(); })) << "the key opened no machine dialog";
        watch.plan(nullptr);
        wx::testing::settle();
    }

    std::wstring storedName(std::int32_t key) { return loadFresh<cutting::ToolClass>(key)->name; }

    MachineDialogWatch watch;
};

TEST_F(MachineNameTest, ANameLongerThanTheBoxIsKeptUnlessEditedNeverEmpty) {
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    const std::int32_t saw = store(L"Пила форматная цеховая 2");  // 24 characters
    const std::int32_t longer = store(longName);
    ToolsPanel* page = chooseMachinesWithTheMouse();
    ASSERT_NE(page, nullptr);

    {
        SCOPED_TRACE("a copy of a 24-character name");
        clickRowOf(page, saw);
        wxString shown;
        pressForDialog(WXK_INSERT, wxMOD_SHIFT, [&](ToolEditDialog& dialog) {
            shown = nameBox(dialog)->GetValue();
            clickOk(dialog);
        });
        EXPECT_EQ(shown, L"[Копия] Пила форматная цеховая ");
        const std::int32_t copy = page->getSelectedId();
        ASSERT_NE(copy, saw);
        EXPECT_EQ(storedName(copy), L"[Копия] Пила форматная цеховая 2");  // not edited: whole
        EXPECT_EQ(storedName(saw), L"Пила форматная цеховая 2");
    }
    {
        SCOPED_TRACE("a stored name of 40 characters opened, the kerf changed");
        clickRowOf(page, longer);
        wxString shown;
        pressForDialog(WXK_RETURN, wxMOD_NONE, [&](ToolEditDialog& dialog) {
            shown = nameBox(dialog)->GetValue();
            wx::testing::clickWithMouse(nameBox(dialog));  // seen, not edited
            auto* kerf = windowsOf<dpm::DoubleControl>(&dialog).at(0);
            wx::testing::clickWithMouse(kerf);
            wx::testing::pressKey('A', wxMOD_CONTROL);
            wx::testing::typeText("4.2");
            clickOk(dialog);
        });
        EXPECT_EQ(shown, longStart);
        EXPECT_EQ(storedName(longer), longName);
        EXPECT_DOUBLE_EQ(loadFresh<cutting::ToolClass>(longer)->getSawThickness(), 0.0042);
    }
    {
        SCOPED_TRACE("the stored name of 40 characters edited");
        clickRowOf(page, longer);
        pressForDialog(WXK_RETURN, wxMOD_NONE, [&](ToolEditDialog& dialog) {
            wx::testing::clickWithMouse(nameBox(dialog));
            wx::testing::pressKey(WXK_END);
            wx::testing::pressKey(WXK_BACK);
            wx::testing::typeText("2");
            clickOk(dialog);
        });
        EXPECT_EQ(storedName(longer), longEdited);
    }
    {
        SCOPED_TRACE("40 characters pasted into the emptied box of a new machine");
        const int rowsBefore = rows(L"Tool");
        wxString emptied;
        wxString pasted;
        pressForDialog(WXK_INSERT, wxMOD_NONE, [&](ToolEditDialog& dialog) {
            auto* box = nameBox(dialog);
            wx::testing::clickWithMouse(box);
            wx::testing::pressKey('A', wxMOD_CONTROL);
            wx::testing::pressKey(WXK_DELETE);
            emptied = box->GetValue();
            EXPECT_TRUE(wx::testing::putOnClipboard(longName));
            wx::testing::pressKey('V', wxMOD_CONTROL);
            pasted = box->GetValue();
            clickOk(dialog);
        });
        EXPECT_EQ(emptied, L"");
        EXPECT_EQ(pasted, longStart);
        EXPECT_EQ(rows(L"Tool"), rowsBefore + 1);
        EXPECT_EQ(storedName(page->getSelectedId()), longStart);
    }
    EXPECT_TRUE(messages.messages.empty());
}

}  // namespace
}  // namespace qz::Tavrin::testing
