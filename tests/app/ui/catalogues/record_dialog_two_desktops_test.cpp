// The sheet stock dialog of «Листы» on a desktop that holds the record in
// memory (its order reaches the sheet), while another desktop, a process of
// its own, works on the same database: opened from its row (a click, then
// Enter), the dialog shows the stored record; its OK, pressed with Enter,
// never writes back what the other desktop moved or renamed since it opened.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <wx/uiaction.h>

#include "app/core/catalogues/catalogue_store.h"
#include "app/core/catalogues/record_refusals.h"
#include "app/core/orders/order_operations.h"
#include "app/ui/catalogues/record_dialog_helpers.h"
#include "app/ui/catalogues/sheet_balance_edit_dialog.h"
#include "app/ui/orders/open_order_on_stock_fixture.h"
#include "app/ui/orders/order_pages_fixture.h"
#include "app/ui/shell/toolkit_answers.h"
#include "dpm/value_int_control.h"

namespace qz::Tavrin::testing {
namespace {

using pvn::SheetBalance;

// 16 sheets of L2800 in stock; the order taking 3 of them waits, open on
// this desktop.
template <class Backend>
class RecordDialogOnTwoDesktopsTest : public OpenOrderOnStockTest<Backend> {
protected:
    RecordDialogOnTwoDesktopsTest() : OpenOrderOnStockTest<Backend>(16, 3, L"PA-2") {}

    SheetBalancePanel* page() const { return this->sheetsPage(); }

    // The text of the row of that code under the column of that title.
    std::optional<std::wstring> shown(const std::wstring& code, const wxString& title) const {
        dpm::DataGrid* grid = page()->getGrid();
        for (int col = 0; col < grid->GetNumberCols(); ++col) {
            if (grid->GetColLabelValue(col) != title) continue;
            const auto codes = columnTexts(grid, 0);
            for (std::size_t row = 0; row < codes.size(); ++row)
                if (codes[row] == code) return columnTexts(grid, col)[row];
        }
        return std::nullopt;
    }

    void openRow(const std::wstring& code) { openRowWithEnter(page()->getGrid(), code); }
};

TYPED_TEST_SUITE(RecordDialogOnTwoDesktopsTest, Backends, BackendNames);

// The dialog open on this desktop while the other one puts the order in
// production and takes it back: OK, with nothing changed or a new code
// typed, writes nothing; the box says so and the row shows the stored
// quantity, which the next dialog shows too.
TYPED_TEST(RecordDialogOnTwoDesktopsTest, OkAfterAnotherDesktopsStockMovementDoesNotBringTheSheetsBack) {
    const struct Step {
        const char* what;
        std::int32_t stateElsewhere;
        const char* typedCode;  // nothing typed when empty
        int shownBefore;
        int storedAfter;
    } steps[] = {{"in production elsewhere, nothing changed", pvn::inProduction, "", 16, 13},
                 {"back to waiting elsewhere, the code changed", pvn::waiting, "L2800A", 13, 16}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ToolkitQuestions sink;
        int shownQuantity = -1;
        const std::int32_t order = this->orderKey;
        const DialogAnswer<SheetBalanceEditDialog> ok([&](SheetBalanceEditDialog& dialog) {
            shownQuantity = windowsOf<dpm::IntControl>(&dialog).at(0)->GetValue();
            this->onOtherDesktop([order, state = step.stateElsewhere](ApplicationData& data) {
                OrderOperations operations(data);
                operations.openOrder(order);
                operations.changeOrderState(state);
            });
            auto* code = windowsOf<dpm::TextValueControl>(&dialog).at(0);
            wx::testing::focusAndYield(code);
            if (*step.typedCode) {
                code->SelectAll();
                wx::testing::typeText(step.typedCode);
            }
            wx::testing::pressKey(WXK_RETURN);
        });
        this->openRow(L"L2800");
        ASSERT_EQ(ok.answered, 1);
        EXPECT_EQ(shownQuantity, step.shownBefore);
        EXPECT_EQ(sink.boxes, std::vector<std::wstring>{recordChangedElsewhereText});
        const auto stored = this->storedStock();
        EXPECT_EQ(stored->sheetBatch->quantity, step.storedAfter);
        EXPECT_EQ(stored->sheetBatch->sheetScheme->label, L"L2800");
        EXPECT_EQ(this->shown(L"L2800", wxString(L"Остаток")), std::to_wstring(step.storedAfter));
    }
    // Opened again: the stored quantity.
    int shownQuantity = -1;
    const DialogAnswer<SheetBalanceEditDialog> cancel([&](SheetBalanceEditDialog& dialog) {
        shownQuantity = windowsOf<dpm::IntControl>(&dialog).at(0)->GetValue();
        wxUIActionSimulator().Char(WXK_ESCAPE);  // "Отмена"
    });
    this->openRow(L"L2800");
    EXPECT_EQ(cancel.answered, 1);
    EXPECT_EQ(shownQuantity, 16);
}

// The other desktop renames the sheet and changes its length after this one
// read it: the dialog opened afterwards shows the stored code and length, and
// OK with nothing touched keeps them, without a box.
TYPED_TEST(RecordDialogOnTwoDesktopsTest, ADialogOpenedAfterAnotherDesktopsRenameShowsTheStoredRecordAndKeepsIt) {
    const std::int32_t key = this->stock->getId();
    this->onOtherDesktop([key](ApplicationData& data) {
        StoredRecords<pvn::SheetBalanceClass> records({data.getDataConnection(), data.getValueRegistry()});
        const auto record = records.load(key);
        auto& format = *catalogue::recordAs<SheetBalance>(record)->sheetBatch->sheetScheme;
        format.label = L"L2800B";
        format.setWidth(2.79);
        records.save(record);
    });
    this->page()->refreshRows();  // as the page opened anew reads them
    ASSERT_TRUE(this->shown(L"L2800B", wxString(L"Код")));
    ToolkitQuestions sink;
    std::wstring shownCode;
    std::wstring shownLength;
    const DialogAnswer<SheetBalanceEditDialog> ok([&](SheetBalanceEditDialog& dialog) {
        auto* code = windowsOf<dpm::TextValueControl>(&dialog).at(0);
        shownCode = code->GetValue().ToStdWstring();
        shownLength = windowsOf<dpm::DoubleControl>(&dialog).at(0)->GetValue().ToStdWstring();
        wx::testing::focusAndYield(code);
        wx::testing::pressKey(WXK_RETURN);
    });
    this->openRow(L"L2800B");
    ASSERT_EQ(ok.answered, 1);
    EXPECT_EQ(shownCode, L"L2800B");
    // The length as the page's row shows it.
    EXPECT_EQ(std::optional<std::wstring>(shownLength), this->shown(L"L2800B", wxString(L"Длина")));
    EXPECT_TRUE(sink.boxes.empty()) << tools::toNarrow(sink.boxes[0]);
    const auto stored = this->storedStock();
    EXPECT_EQ(stored->sheetBatch->sheetScheme->label, L"L2800B");
    EXPECT_NEAR(stored->sheetBatch->sheetScheme->getWidth(), 2.79, 1e-9);
    EXPECT_EQ(stored->sheetBatch->quantity, 16);
}

}  // namespace
}  // namespace qz::Tavrin::testing
