// A count box (the spin box over an integer field) as a user types into it
// under a window manager, with the real pointer and keys: clicked, its text
// selected with Ctrl+A and typed over, then left with Tab or Enter. GTK
// refuses letters as they are typed; a text left that is no number (empty,
// a sign) changes nothing: the count keeps its value and the box shows it
// again (GTK used to read it as 0, which the range made 1). Digits are
// taken and clamped to the range.
#include <gtest/gtest.h>

#include <string>

#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "dpm/property_data_fields.h"
#include "dpm/test_records.h"
#include "dpm/value_int_control.h"
#include "support/window_manager.h"
#include "support/wx_test.h"
#include "wx/dialog_base.h"

namespace qz::dpm {
namespace {

using testing::Board;

class IntControlTypedTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(manager.running());
        board.count = 4;
        source = std::make_shared<PersistentSingleDataSource>(&board);
        dialog = new wx::Dialog(L"Деталь");
        auto* column = new wxBoxSizer(wxVERTICAL);
        count = new IntControl(source,
                               std::make_shared<IntPropertyDataField<Board>>(
                                   L"Количество", domains::IntegerDomain(L"", 1, 1000), &Board::getCount,
                                   &Board::setCount),
                               dialog);
        column->Add(count, 0, wxALL, 8);
        column->Add(new wxTextCtrl(dialog, wxID_ANY, L"Примечание"), 0, wxALL | wxEXPAND, 8);
        dialog->SetSizerAndFit(column);
        dialog->Show();
        ASSERT_TRUE(wx::testing::waitPlaced(dialog));
    }
    void TearDown() override {
        if (dialog) dialog->Destroy();
        wx::testing::yieldFor(20);
    }

    // The count 4 shown; the box clicked in its text (the arrows take its
    // right half), its text selected and typed over, then left with the key.
    void typeOver(const char* text, int leavingKey) {
        board.count = 4;
        count->showKept();
        const wxSize size = count->GetClientSize();
        wx::testing::clickWithMouse(count, wxPoint(size.x / 4, size.y / 2));
        ASSERT_TRUE(wx::testing::waitUntil([&] { return count->HasFocus(); })) << "the click gave the box no focus";
        wx::testing::pressKey('A', wxMOD_CONTROL);
        if (*text) wx::testing::typeText(text);
        else wx::testing::pressKey(WXK_DELETE);
        wx::testing::pressKey(leavingKey);
        wx::testing::settle();
    }

    wx::testing::ScopedWindowManager manager;
    Board board;
    std::shared_ptr<ISingleDataSource> source;
    wx::Dialog* dialog = nullptr;
    IntControl* count = nullptr;
};

struct TypedCount {
    const char* typed;
    std::int32_t stored;
};

TEST_F(IntControlTypedTextTest, ATextThatIsNoNumberKeepsTheCountAndShowsItAgain) {
    const TypedCount cases[] = {{"abc", 4}, {"", 4}, {"-", 4}, {"+", 4}};
    for (const int key : {WXK_TAB, WXK_RETURN}) {
        for (const TypedCount& c : cases) {
            SCOPED_TRACE(std::string("typed [") + c.typed + "], left with " + (key == WXK_TAB ? "Tab" : "Enter"));
            typeOver(c.typed, key);
            EXPECT_EQ(board.count, c.stored);
            EXPECT_EQ(count->GetTextValue().ToStdWstring(), L"4");
            EXPECT_EQ(count->GetValue(), 4);
        }
    }
}

TEST_F(IntControlTypedTextTest, DigitsAreTakenAndClampedToTheRange) {
    const TypedCount cases[] = {{"7", 7}, {"12abc", 12}, {"5000", 1000}, {"0", 1}, {"-3", 1}};
    for (const TypedCount& c : cases) {
        SCOPED_TRACE(std::string("typed [") + c.typed + "]");
        typeOver(c.typed, WXK_TAB);
        EXPECT_EQ(board.count, c.stored);
        EXPECT_EQ(count->GetTextValue().ToStdWstring(), std::to_wstring(c.stored));
    }
}

}  // namespace
}  // namespace qz::dpm
