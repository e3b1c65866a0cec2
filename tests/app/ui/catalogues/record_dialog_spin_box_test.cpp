// The spin boxes of the record dialogs on both backends, as a user meets
// them under a window manager with the real pointer and keys: the sheet
// stock's «Остаток» and the machine's «Уровень доработки», clicked, their
// text selected and typed over, left with Tab, then OK clicked. Letters
// (refused as they are typed, leaving the box empty) keep the stored value,
// which used to become 0; digits are stored.
#include <gtest/gtest.h>

#include <string>

#include "app/ui/catalogues/record_dialog_helpers.h"
#include "app/ui/catalogues/sheet_balance_edit_dialog.h"
#include "app/ui/catalogues/sheet_stock_page_fixture.h"
#include "app/ui/catalogues/tool_edit_dialog.h"
#include "app/ui/catalogues/tools_panel.h"
#include "app/ui/shell/toolkit_answers.h"
#include "dpm/value_int_control.h"

namespace qz::Tavrin::testing {
namespace {

template <class Backend>
class RecordDialogSpinBoxTest : public SheetStockPageTest<Backend> {
protected:
    // The dialog's one spin box clicked in its text (the arrows take its
    // right half), its text replaced with what is typed, left with Tab; then
    // OK clicked.
    static void typeIntoTheSpinBoxThenOk(wxDialog& dialog, const char* text) {
        const auto boxes = windowsOf<dpm::IntControl>(&dialog);
        ASSERT_EQ(boxes.size(), 1u);
        dpm::IntControl* box = boxes.front();
        const wxSize size = box->GetClientSize();
        wx::testing::clickWithMouse(box, wxPoint(size.x / 4, size.y / 2));
        wx::testing::pressKey('A', wxMOD_CONTROL);
        wx::testing::typeText(text);
        wx::testing::pressKey(WXK_TAB);
        wx::testing::clickWithMouse(dialog.FindWindow(wxID_OK));
    }

    // Opens the row with Enter and answers the dialog of type D as above.
    template <class D>
    void answerRow(wxGrid* grid, const std::wstring& row, const char* typed) {
        ToolkitQuestions sink;
        const DialogAnswer<D> answer([typed](D& dialog) { typeIntoTheSpinBoxThenOk(dialog, typed); });
        openRowWithEnter(grid, row);
        ASSERT_EQ(answer.answered, 1);
        EXPECT_TRUE(sink.boxes.empty()) << tools::toNarrow(sink.boxes.at(0));
    }
};

TYPED_TEST_SUITE(RecordDialogSpinBoxTest, Backends, BackendNames);

TYPED_TEST(RecordDialogSpinBoxTest, LettersInTheSheetStocksCountKeepItAndDigitsAreStored) {
    auto format = cutting::testing::format(cutting::testing::machine(0.0032), 2.8, 2.07);
    format->label = L"L2800";
    const std::int32_t key = this->storeStock(format, 10)->getId();
    this->page()->refreshRows();

    this->template answerRow<SheetBalanceEditDialog>(this->page()->getGrid(), L"L2800", "abc");
    EXPECT_EQ(this->storedStock(key)->sheetBatch->quantity, 10);
    this->template answerRow<SheetBalanceEditDialog>(this->page()->getGrid(), L"L2800", "12");
    EXPECT_EQ(this->storedStock(key)->sheetBatch->quantity, 12);
}

TYPED_TEST(RecordDialogSpinBoxTest, LettersInTheMachinesLevelKeepItAndDigitsAreStored) {
    auto machine = cutting::Tool::create();
    machine->name = L"Пила форматная";
    machine->setMaxCutLevel(2);
    saveRecord<cutting::ToolClass>(this->shell->data(), machine);
    this->frame->showPage(commands::tools);
    auto* page = dynamic_cast<ToolsPanel*>(this->frame->page());
    ASSERT_NE(page, nullptr);
    const auto stored = [&] { return loadFreshOn<cutting::ToolClass>(*this->connection, machine->getId()); };

    this->template answerRow<ToolEditDialog>(page->getGrid(), machine->name, "abc");
    EXPECT_EQ(stored()->getMaxCutLevel(), 2);
    this->template answerRow<ToolEditDialog>(page->getGrid(), machine->name, "3");
    EXPECT_EQ(stored()->getMaxCutLevel(), 3);
}

}  // namespace
}  // namespace qz::Tavrin::testing
