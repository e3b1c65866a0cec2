// An offcut's sizes in the sheet stock dialog of «Листы», on both backends,
// with the real pointer and keys under a window manager. The offcut was cut
// with a 3.2 mm kerf and is stored 0.8804 × 0.9296 m; the dialog shows its
// sizes in whole millimetres, 880 and 930. An OK after changing only the
// code keeps the stored sizes exactly (never 0.88 × 0.93, which would claim
// 0.4 mm the piece does not have); a length typed into its box is stored.
#include <gtest/gtest.h>

#include <string>

#include "app/ui/catalogues/record_dialog_helpers.h"
#include "app/ui/catalogues/sheet_balance_edit_dialog.h"
#include "app/ui/catalogues/sheet_stock_page_fixture.h"
#include "app/ui/shell/toolkit_answers.h"

namespace qz::Tavrin::testing {
namespace {

constexpr double offcutLength = 0.8804;
constexpr double offcutWidth = 0.9296;

template <class Backend>
class SheetDialogUneditedSizesTest : public SheetStockPageTest<Backend> {
protected:
    // One offcut OT-312 of a 3.2 mm kerf in stock, its row shown.
    void SetUp() override {
        SheetStockPageTest<Backend>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        auto format = cutting::testing::format(cutting::testing::machine(0.0032), offcutLength, offcutWidth);
        format->label = L"OT-312";
        stockKey = this->storeStock(format, 1)->getId();
        this->page()->refreshRows();
    }

    std::int32_t stockKey = 0;
};

TYPED_TEST_SUITE(SheetDialogUneditedSizesTest, Backends, BackendNames);

// A box clicked, its text replaced with what is typed.
void retype(wxWindow* box, const char* text) {
    wx::testing::clickWithMouse(box);
    wx::testing::pressKey('A', wxMOD_CONTROL);
    wx::testing::typeText(text);
}

TYPED_TEST(SheetDialogUneditedSizesTest, OkAfterOnlyTheCodeChangedKeepsTheOffcutsExactSizes) {
    ToolkitQuestions sink;
    std::wstring shownLength;
    std::wstring shownWidth;
    const DialogAnswer<SheetBalanceEditDialog> ok([&](SheetBalanceEditDialog& dialog) {
        const auto sizes = windowsOf<dpm::DoubleControl>(&dialog);  // Длина, Ширина
        shownLength = sizes.at(0)->GetValue().ToStdWstring();
        shownWidth = sizes.at(1)->GetValue().ToStdWstring();
        wx::testing::clickWithMouse(sizes.at(0));  // seen, left unchanged
        retype(windowsOf<dpm::StringControl>(&dialog).at(0), "OT-312B");
        wx::testing::clickWithMouse(dialog.FindWindow(wxID_OK));
    });
    this->openRow(L"OT-312");
    ASSERT_EQ(ok.answered, 1);
    EXPECT_EQ(shownLength, L"880");
    EXPECT_EQ(shownWidth, L"930");
    EXPECT_TRUE(sink.boxes.empty()) << tools::toNarrow(sink.boxes.at(0));
    const auto stored = this->storedStock(this->stockKey);
    const auto& format = *stored->sheetBatch->sheetScheme;
    EXPECT_EQ(format.label, L"OT-312B");
    EXPECT_DOUBLE_EQ(format.getWidth(), offcutLength);
    EXPECT_DOUBLE_EQ(format.getHeight(), offcutWidth);
    EXPECT_EQ(stored->sheetBatch->quantity, 1);
}

TYPED_TEST(SheetDialogUneditedSizesTest, ALengthTypedIntoItsBoxIsStoredAndTheUntouchedWidthStaysExact) {
    ToolkitQuestions sink;
    const DialogAnswer<SheetBalanceEditDialog> ok([&](SheetBalanceEditDialog& dialog) {
        retype(windowsOf<dpm::DoubleControl>(&dialog).at(0), "875");  // Длина
        wx::testing::pressKey(WXK_RETURN);  // OK, the default button
    });
    this->openRow(L"OT-312");
    ASSERT_EQ(ok.answered, 1);
    EXPECT_TRUE(sink.boxes.empty()) << tools::toNarrow(sink.boxes.at(0));
    const auto stored = this->storedStock(this->stockKey);
    const auto& format = *stored->sheetBatch->sheetScheme;
    EXPECT_EQ(format.label, L"OT-312");
    EXPECT_DOUBLE_EQ(format.getWidth(), 0.875);
    EXPECT_DOUBLE_EQ(format.getHeight(), offcutWidth);
}

}  // namespace
}  // namespace qz::Tavrin::testing
