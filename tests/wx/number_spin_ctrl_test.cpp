// The program's spin box as a user types into it under a window manager,
// with the real pointer and keys: a text left that is no number (GTK
// refuses letters as they are typed, so the box is left empty or holding a
// sign) keeps the value, shows it again and tells nobody of a change, also
// when the box is spun from it; digits are taken and clamped to the range,
// or, in a box made to ignore them, a number beyond the range is treated
// as a text that is no number. A number pasted with the line break of a
// spreadsheet's cell is taken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "support/window_manager.h"
#include "support/wx_test.h"
#include "wx/dialog_base.h"
#include "wx/number_spin_ctrl.h"

namespace qz::wx {
namespace {

const char* keyName(int key) { return key == WXK_TAB ? "Tab" : key == WXK_RETURN ? "Enter" : "Up"; }

struct Typed {
    const char* text;
    int then;  // the key pressed after it
    int value;
    std::vector<int> changes;
};

class NumberSpinCtrlTest : public ::testing::Test {
protected:
    explicit NumberSpinCtrlTest(NumberSpinCtrl::OutOfRange outOfRange = NumberSpinCtrl::OutOfRange::clamped)
        : outOfRange(outOfRange) {}

    void SetUp() override {
        ASSERT_TRUE(manager.running());
        dialog = new Dialog(L"Карта");
        auto* column = new wxBoxSizer(wxVERTICAL);
        box = new NumberSpinCtrl(dialog, wxID_ANY, wxSize(120, -1), 1, 500, 4, outOfRange);
        column->Add(box, 0, wxALL, 8);
        column->Add(new wxTextCtrl(dialog, wxID_ANY, L"Примечание"), 0, wxALL | wxEXPAND, 8);
        dialog->SetSizerAndFit(column);
        box->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent& event) { changes.push_back(event.GetPosition()); });
        dialog->Show();
        ASSERT_TRUE(testing::waitPlaced(dialog));
    }
    void TearDown() override {
        if (dialog) dialog->Destroy();
        testing::yieldFor(20);
    }

    // The value 4 shown; the box clicked in its text (the arrows take its
    // right half) and its text selected.
    void selectTheValueShown() {
        box->SetValue(4);
        changes.clear();
        const wxSize size = box->GetClientSize();
        testing::clickWithMouse(box, wxPoint(size.x / 4, size.y / 2));
        ASSERT_TRUE(testing::waitUntil([&] { return box->HasFocus(); })) << "the click gave the box no focus";
        testing::pressKey('A', wxMOD_CONTROL);
    }

    // The value shown selected and typed over, then `then` pressed.
    void typeOver(const char* text, int then) {
        ASSERT_NO_FATAL_FAILURE(selectTheValueShown());
        if (*text)
            testing::typeText(text);
        else
            testing::pressKey(WXK_DELETE);
        testing::pressKey(then);
        testing::settle();
    }

    // The value shown selected and `pasted` put over it with Ctrl+V, then Tab.
    void pasteOver(const wxString& pasted) {
        ASSERT_NO_FATAL_FAILURE(selectTheValueShown());
        ASSERT_TRUE(testing::putOnClipboard(pasted));
        testing::pressKey('V', wxMOD_CONTROL);
        testing::pressKey(WXK_TAB);
        testing::settle();
    }

    // Typed over the value 4: the value, the text shown and the changes announced.
    void expectTyped(const Typed& c);

    const NumberSpinCtrl::OutOfRange outOfRange;
    testing::ScopedWindowManager manager;
    Dialog* dialog = nullptr;
    NumberSpinCtrl* box = nullptr;
    std::vector<int> changes;  // the values the box announced
};

class IgnoringNumberSpinCtrlTest : public NumberSpinCtrlTest {
protected:
    IgnoringNumberSpinCtrlTest() : NumberSpinCtrlTest(NumberSpinCtrl::OutOfRange::ignored) {}
};

void NumberSpinCtrlTest::expectTyped(const Typed& c) {
    SCOPED_TRACE(std::string("typed [") + c.text + "], then " + keyName(c.then));
    typeOver(c.text, c.then);
    EXPECT_EQ(box->GetValue(), c.value);
    EXPECT_EQ(box->GetTextValue().ToStdWstring(), std::to_wstring(c.value));
    EXPECT_EQ(changes, c.changes);
}

TEST_F(NumberSpinCtrlTest, ATextThatIsNoNumberKeepsTheValueAndDigitsAreTaken) {
    const Typed cases[] = {
        {"abc", WXK_TAB, 4, {}},
        {"", WXK_TAB, 4, {}},
        {"-", WXK_RETURN, 4, {}},
        {"", WXK_UP, 5, {5}},  // spun from the value kept
        {"12", WXK_TAB, 12, {12}},
        {"900", WXK_TAB, 500, {500}},
        {"0", WXK_RETURN, 1, {1}},
    };
    for (const Typed& c : cases) expectTyped(c);
}

// GTK takes no line break into a number box: once refused whole, the
// number copied with it is now taken.
TEST_F(NumberSpinCtrlTest, ANumberPastedWithItsLineBreakIsTaken) {
    const struct {
        const char* name;
        std::wstring pasted;
        int value;
    } cases[] = {{"a spreadsheet's cell", L"12\n", 12}, {"a cell from a Windows program", L"300\r\n", 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pasteOver(c.pasted);
        EXPECT_EQ(box->GetValue(), c.value);
        EXPECT_EQ(changes, std::vector<int>{c.value});
    }
}

// Only what the range holds is taken: 0, a negative number or one past
// the top keeps the value, shows it again and tells nobody; the arrow keys
// spin from the value kept and stop at the range's ends.
TEST_F(IgnoringNumberSpinCtrlTest, ANumberBeyondTheRangeKeepsTheValue) {
    const Typed cases[] = {
        {"0", WXK_TAB, 4, {}},
        {"-5", WXK_RETURN, 4, {}},
        {"501", WXK_TAB, 4, {}},
        {"900", WXK_UP, 5, {5}},  // spun from the value kept
        {"abc", WXK_TAB, 4, {}},
        {"1", WXK_TAB, 1, {1}},
        {"500", WXK_RETURN, 500, {500}},
        {"500", WXK_UP, 500, {500}},  // taken, and no step past the top
    };
    for (const Typed& c : cases) expectTyped(c);
}

}  // namespace
}  // namespace qz::wx
