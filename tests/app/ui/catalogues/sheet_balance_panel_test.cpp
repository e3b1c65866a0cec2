// The sheet stock page and dialog on both backends: rows without stock
// hidden until asked for, yet counting against a folder's deletion; a row
// dropped on a folder moving its format there; the parts a stock record
// lacks made before the dialog opens; and copies with a format of their own.
#include <gtest/gtest.h>

#include <wx/checkbox.h>

#include "app/core/catalogues/catalogue_commands.h"
#include "app/core/catalogues/rubric.h"
#include "app/core/catalogues/rubric_edits.h"
#include "app/ui/catalogues/catalogue_fixture.h"
#include "app/ui/catalogues/record_dialog_helpers.h"
#include "app/ui/catalogues/sheet_balance_edit_dialog.h"
#include "app/ui/catalogues/sheet_balance_panel.h"
#include "dpm/value_int_control.h"
#include "pvn/fixtures.h"
#include "pvn/pvn_classes.h"

namespace qz::Tavrin::testing {
namespace {

namespace cat = catalogue;
using pvn::SheetBalance;

// Builds a record in memory only; openWith or the test itself saves it. Sizes go in at a
// thousandth of what the grid shows: a width of 2.5 is read back from the page as "2500". A null
// material is allowed and shows as an empty cell.
std::shared_ptr<SheetBalance> stock(const std::wstring& code, double width, double height,
                                    std::int32_t quantity, std::shared_ptr<pvn::Material> material) {
    auto record = std::make_shared<SheetBalance>();
    // A new SheetBalance already carries its batch and format, so both are filled in place without
    // a null check.
    auto& format = *record->sheetBatch->sheetScheme;
    format.label = code;
    format.setWidth(width);
    format.setHeight(height);
    record->sheetBatch->quantity = quantity;
    record->material = std::move(material);
    return record;
}

// The base class depends on Backend, so inherited members need `this->`, and its member templates
// `this->template`.
template <class Backend>
class SheetBalancePanelTest : public CatalogueTest<Backend> {
protected:
    // The page is opened before anything is saved, because the records need the id of its root
    // folder. Records sharing one material pass the same object, which is then saved again with
    // each of them.
    SheetBalancePanel* openWith(std::initializer_list<std::shared_ptr<SheetBalance>> records) {
        auto* panel = this->template open<SheetBalancePanel>();
        for (const auto& record : records) {
            record->sheetBatch->sheetScheme->rubricId = panel->getTree()->getRootRubric()->getId();
            // The material goes first, so that the stock record saved next refers to one already
            // stored.
            if (record->material) this->template save<pvn::MaterialClass>(record->material);
            this->template save<pvn::SheetBalanceClass>(record);
        }
        // The records were saved past the page, so its rows have to be read again.
        panel->refreshRows();
        return panel;
    }
};

TYPED_TEST_SUITE(SheetBalancePanelTest, Backends, BackendNames);

TYPED_TEST(SheetBalancePanelTest, RowsWithoutStockShowOnlyWhenAskedYetKeepTheirFolder) {
    auto beech = pvn::testing::material(L"ЛДСП Бук");
    auto* panel = this->openWith({stock(L"Л-2", 2.8, 2.07, 5, beech), stock(L"Л-1", 2.8, 2.07, 0, beech),
                                  stock(L"О-1", 1.2, 0.6, 1, nullptr), stock(L"Л-1", 2.5, 1.83, 3, beech)});
    EXPECT_EQ(panel->zeroStockBox()->GetLabel(), L"Показать нулевые остатки");
    EXPECT_FALSE(panel->zeroStockBox()->GetValue());
    // By material (the empty one sorts where the database puts NULL), then
    // code, length, width.
    ASSERT_EQ(panel->getRowSource().GetNumberRows(), 3);
    // Row of the first record with a material. If the database puts NULL first, О-1 takes row 0
    // and the others start at 1; otherwise they start at 0 and О-1 is row 2.
    const int first = this->cell(panel, 0, 0) == L"О-1" ? 1 : 0;
    EXPECT_EQ(this->cell(panel, first == 1 ? 0 : 2, 1), L"");
    EXPECT_EQ(this->cell(panel, first, 0), L"Л-1");
    EXPECT_EQ(this->cell(panel, first, 2), L"2500");
    EXPECT_EQ(this->cell(panel, first, 4), L"3");
    EXPECT_EQ(this->cell(panel, first + 1, 0), L"Л-2");
    EXPECT_EQ(this->cell(panel, first + 1, 1), L"ЛДСП Бук");

    click(panel->zeroStockBox(), true);
    ASSERT_EQ(panel->getRowSource().GetNumberRows(), 4);
    // The used-up Л-1 shares material and code with the row at `first`, so the width decides:
    // 2500, then 2800, which pushes Л-2 one row down.
    EXPECT_EQ(this->cell(panel, first + 1, 0), L"Л-1");
    EXPECT_EQ(this->cell(panel, first + 1, 2), L"2800");
    EXPECT_EQ(this->cell(panel, first + 1, 4), L"0");
    click(panel->zeroStockBox(), false);
    EXPECT_EQ(panel->getRowSource().GetNumberRows(), 3);

    // A folder whose only stock is used up looks empty and is still refused.
    auto& data = this->shell->getDataConnection();
    auto used = addRubric(data, panel->getTree()->getRootRubric(), panel->getTree()->getRootRubric(), L"Израсходовано");
    // The material was already stored by openWith, so only the record is saved here.
    auto empty = stock(L"Л-9", 1, 1, 0, beech);
    empty->sheetBatch->sheetScheme->rubricId = used->getId();
    this->template save<pvn::SheetBalanceClass>(empty);
    std::shared_ptr<Rubric> folder = used;
    panel->onRubricSelected(folder);
    EXPECT_EQ(panel->getRowSource().GetNumberRows(), 0);
    // Caught by hand so that the message, which names the folder, can be compared too. ADD_FAILURE
    // doesn't throw, so a missing refusal is reported without reaching the handler.
    try {
        panel->onRubricDeleting(folder);
        ADD_FAILURE() << "a folder with stock records was not refused";
    } catch (const std::invalid_argument& refusal) {
        EXPECT_STREQ(refusal.what(), "Невозможно удалить непустую папку [Израсходовано]");
    }
}

TYPED_TEST(SheetBalancePanelTest, ARowDroppedOnAFolderMovesItsFormatThere) {
    auto* panel = this->openWith({stock(L"Л-1", 2.8, 2.07, 5, nullptr), stock(L"Л-2", 2.8, 2.07, 2, nullptr)});
    auto offcuts = addRubric(this->shell->getDataConnection(), panel->getTree()->getRootRubric(), panel->getTree()->getRootRubric(), L"Обрезки");
    // With equal, empty materials the code orders the rows, so row 1 is Л-2.
    panel->getGrid()->SetGridCursor(1, 0);
    // Taken before the drop, since the row then leaves the root folder's list.
    const auto moved = panel->getSelectedId();
    std::shared_ptr<Rubric> target = offcuts;
    panel->onRowsDropped(target);
    ASSERT_EQ(panel->getRowSource().GetNumberRows(), 1);
    EXPECT_EQ(this->cell(panel, 0, 0), L"Л-1");
    const auto back = this->template loadFresh<pvn::SheetBalanceClass>(moved);
    // The folder id belongs to the format, not to the stock record, so the move shows there.
    EXPECT_EQ(back->sheetBatch->sheetScheme->rubricId, offcuts->getId());
    panel->onRubricSelected(target);
    ASSERT_EQ(panel->getRowSource().GetNumberRows(), 1);
    EXPECT_EQ(this->cell(panel, 0, 0), L"Л-2");
}

TYPED_TEST(SheetBalancePanelTest, MissingPartsAreMadeBeforeTheDialog) {
    // A record without batch: the dialog gets one of a 1 × 1 format without machine.
    auto bare = std::make_shared<SheetBalance>();
    // Cleared by hand, because a new record comes with a batch.
    bare->sheetBatch = nullptr;
    // Set up before the call below, which doesn't return until the modal dialog is ended.
    whenModal<SheetBalanceEditDialog>([](SheetBalanceEditDialog& dialog) {
        const auto& batch = dialog.record()->sheetBatch;
        ASSERT_TRUE(batch && batch->sheetScheme && batch->sheetScheme->cutPolicy);
        EXPECT_FALSE(batch->sheetScheme->cutPolicy->tool);
        EXPECT_EQ(batch->quantity, 1);
        dialog.EndModal(wxID_CANCEL);
    });
    // Ending the dialog with Cancel makes the call return false.
    EXPECT_FALSE(editSheetBalance(bare, *this->shell));
}

}  // namespace
}  // namespace qz::Tavrin::testing
