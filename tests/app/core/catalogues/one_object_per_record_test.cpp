// One desktop: a catalogue record read anew (a dialog opened, OK or
// cancelled, a copy, a move to a folder, a chooser) refreshes the objects
// the open order already holds instead of putting a second copy of the same
// row beside them, so the cut map's stock figures, its undo and the order's
// save all meet the one object that was read.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/core/catalogues/catalogue_store.h"
#include "app/core/catalogues/records_in_edit.h"
#include "app/core/cut_map/cut_map_model.h"
#include "app/core/orders/order_operations_fixture.h"
#include "app/core/snapshots/record_snapshot.h"
#include "cutting/cutting_classes.h"
#include "pvn/pvn_classes.h"
#include "pvn/task_optimization.h"

namespace qz::Tavrin::testing {
namespace {

using StockRecords = StoredRecords<pvn::SheetBalanceClass>;
using MaterialRecords = StoredRecords<pvn::MaterialClass>;

template <class Backend>
class OneObjectPerRecordTest : public OrderOperationsTest<Backend> {
protected:
    // 3 sheets of the format in stock, the order's map takes 2.
    void SetUp() override {
        OrderOperationsTest<Backend>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        this->prepare(3, 2);
    }

    CatalogueDatabase catalogue() { return {this->app->getDataConnection(), this->app->getValueRegistry()}; }
    std::shared_ptr<pvn::OrderTask> task() { return this->app->getCurrentOrder()->tasks.at(this->board); }
    std::shared_ptr<cutting::SheetScheme> mapFormat() { return task()->patterns.front().pattern->sheetScheme; }

    // The map page of the task as it opens: the material's free stock read.
    std::unique_ptr<CutMapModel> openMap() {
        return std::make_unique<CutMapModel>(task(), false, this->operations->loadFreeSheetBalances(this->board),
                                             this->app->getValueRegistry());
    }

    std::wstring storedFormat(const wchar_t* column) {
        return this->column(L"SELECT " + std::wstring(column) + L" FROM SheetScheme WHERE id = " +
                            std::to_wstring(this->format->getId()))[0];
    }
};

TYPED_TEST_SUITE(OneObjectPerRecordTest, Backends, BackendNames);

// Every way a page reads the stock record anew leaves the one format the
// order's patterns hold: the registry, the record and the map share it, and
// the map offers 1 sheet (3 less the 2 it uses), as without the read.
TYPED_TEST(OneObjectPerRecordTest, EveryReadOfAStockRecordKeepsTheFormatTheOrderHolds) {
    struct Path {
        const char* what;
        std::function<void(StockRecords&, const catalogue::Record&)> then;
    };
    const auto registry = this->app->getValueRegistry();
    const Path paths[] = {
        {"dialog opened, OK", [](StockRecords& records, const catalogue::Record& record) { records.save(record); }},
        {"dialog opened, Отменить",
         [registry](StockRecords&, const catalogue::Record& record) {
             RecordSnapshot<pvn::SheetBalanceClass> before(asStock(record), registry);
             asStock(record)->sheetBatch->sheetScheme->label = L"typed";
             before.restore();
         }},
        {"copied", [](StockRecords&, const catalogue::Record& record) { asStock(record)->clone(); }},
        {"moved to a folder",
         [](StockRecords& records, const catalogue::Record& record) {
             asStock(record)->sheetBatch->sheetScheme->rubricId = 5;
             records.save(record);
         }},
        {"chosen in a chooser", [](StockRecords&, const catalogue::Record&) {}},
    };
    const auto format = this->mapFormat();
    const std::wstring formatClass = cutting::SheetSchemeClass::instance().getTypeName();
    for (const Path& path : paths) {
        SCOPED_TRACE(path.what);
        StockRecords records(this->catalogue());
        const auto record = records.load(this->stock->getId());
        path.then(records, record);

        EXPECT_EQ(asStock(record)->sheetBatch->sheetScheme, format);
        EXPECT_EQ(registry->find(formatClass, format->getId()), format);
        EXPECT_EQ(this->mapFormat(), format);
        const auto map = this->openMap();
        EXPECT_EQ(map->sheetQuantity(format), 1);
        const auto left = pvn::stockLeftFor(*this->task(), map->freeStock());
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left.front()->quantity, 1);
        // «+» raises 2 to 3, and no further: a fourth sheet is not in stock.
        ASSERT_TRUE(map->setQuantity(4));
        EXPECT_EQ(this->task()->patterns.front().quantity, 3);
        EXPECT_TRUE(map->undo());
    }
    EXPECT_EQ(this->stockInDatabase(), 3);
}

// A correction of the format in its stock dialog, then an edit on the map
// and its undo, then the order's save: the correction is what stays
// stored, whether the undo step was taken before or after it.
TYPED_TEST(OneObjectPerRecordTest, AnUndoOnTheMapNeverPutsBackAFormatCorrectedInItsDialog) {
    for (const bool editBeforeCorrection : {false, true}) {
        SCOPED_TRACE(editBeforeCorrection ? "map edited before the correction" : "map edited after it");
        const auto map = this->openMap();
        if (editBeforeCorrection) {
            ASSERT_TRUE(map->setQuantity(1));
        }

        const std::wstring code = editBeforeCorrection ? L"L2800C" : L"L2800B";
        const double length = editBeforeCorrection ? 1.98 : 1.99;
        StockRecords records(this->catalogue());
        const auto record = records.load(this->stock->getId());
        asStock(record)->sheetBatch->sheetScheme->label = code;
        asStock(record)->sheetBatch->sheetScheme->setWidth(length);
        ASSERT_NO_THROW(records.save(record));

        if (!editBeforeCorrection) {
            ASSERT_TRUE(map->setQuantity(1));
        }
        ASSERT_TRUE(map->undo());
        EXPECT_EQ(this->task()->patterns.front().quantity, 2);
        EXPECT_EQ(this->mapFormat()->label, code);
        ASSERT_NO_THROW(this->operations->saveOrder());

        EXPECT_EQ(this->storedFormat(L"label"), code);
        EXPECT_DOUBLE_EQ(std::stod(this->storedFormat(L"width")), length);
    }
}

// A chooser inside a record's dialog that picks the record being edited
// takes it as typed: the read anew would wipe what the dialog holds.
TYPED_TEST(OneObjectPerRecordTest, AChooserInsideTheDialogTakesTheRecordItEditsAsTyped) {
    MaterialRecords page(this->catalogue());
    const auto material = catalogue::recordAs<pvn::Material>(page.load(this->board->getId()));
    const RecordInEdit inEdit(material);
    material->name = L"ЛДСП Белый 16мм";

    MaterialRecords chooser(this->catalogue());
    const auto chosen = catalogue::recordAs<pvn::Material>(chooser.load(this->board->getId()));
    EXPECT_EQ(chosen, material);
    EXPECT_EQ(chosen->name, L"ЛДСП Белый 16мм");
    ASSERT_NO_THROW(page.save(material));
    EXPECT_EQ(this->column(L"SELECT name FROM Material WHERE id = " + std::to_wstring(this->board->getId()))[0],
              L"ЛДСП Белый 16мм");
}

// A read anew that fails after part of the record was read (its format's
// table cannot be read) leaves every object as it was, not half read.
TYPED_TEST(OneObjectPerRecordTest, AReadAnewThatFailsMidwayLeavesTheRecordAsItWas) {
    this->run(L"UPDATE SheetBatchScheme SET quantity = 99 WHERE id = " +
              std::to_wstring(this->stock->sheetBatch->getId()));
    this->run(L"UPDATE SheetBalance SET class_ = 1 WHERE id = " + std::to_wstring(this->stock->getId()));
    this->run(L"ALTER TABLE SheetScheme RENAME TO SheetSchemeAway");
    StockRecords records(this->catalogue());
    EXPECT_ANY_THROW(records.load(this->stock->getId()));
    this->run(L"ALTER TABLE SheetSchemeAway RENAME TO SheetScheme");

    EXPECT_EQ(this->stock->sheetBatch->quantity, 3);
    EXPECT_EQ(this->stock->class_, SheetBalance::stockSheet);
    EXPECT_EQ(this->stock->sheetBatch->sheetScheme, this->mapFormat());
    EXPECT_EQ(this->mapFormat()->getWidth(), 2.0);
    // Read once more, the stored values.
    const auto record = asStock(records.load(this->stock->getId()));
    EXPECT_EQ(record, this->stock);
    EXPECT_EQ(record->sheetBatch->quantity, 99);
}

}  // namespace
}  // namespace qz::Tavrin::testing
