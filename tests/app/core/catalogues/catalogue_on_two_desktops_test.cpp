// Catalogue records on two desktops of one database, desktop B a process of
// its own: a record's dialog opened on desktop A shows the stored record and
// its OK writes only over the row it read, whatever B changed, moved or
// deleted since; an order's save or change of state on A leaves the catalogue
// records its cut maps reach as B stored them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "app/core/catalogues/catalogue_store.h"
#include "app/core/catalogues/record_refusals.h"
#include "app/core/catalogues/rubric_edits.h"
#include "app/core/orders/order_operations_fixture.h"
#include "app/core/orders/other_desktop.h"
#include "cutting/cutting_classes.h"
#include "pvn/pvn_classes.h"

namespace qz::Tavrin::testing {
namespace {

using namespace std::chrono_literals;
using StockRecords = StoredRecords<pvn::SheetBalanceClass>;
using MaterialRecords = StoredRecords<pvn::MaterialClass>;

CatalogueDatabase catalogueOf(ApplicationData& data) { return {data.getDataConnection(), data.getValueRegistry()}; }

// What a desktop does on its records, as their dialogs do: the record read
// when the dialog opens, changed, and saved on OK.
void editStock(ApplicationData& data, std::int32_t key, const std::function<void(SheetBalance&)>& change) {
    StockRecords records(catalogueOf(data));
    const auto record = records.load(key);
    change(*asStock(record));
    records.save(record);
}

void changeState(ApplicationData& data, std::int32_t order, std::int32_t state) {
    OrderOperations operations(data);
    operations.openOrder(order);
    operations.changeOrderState(state);
}

// Desktop B relabels the stock record's format «L2790B» and saves the order
// with another customer.
void relabelFormatAndChangeOrder(ApplicationData& data, std::int32_t stockKey, std::int32_t order) {
    editStock(data, stockKey, [](SheetBalance& record) { record.sheetBatch->sheetScheme->label = L"L2790B"; });
    OrderOperations operations(data);
    operations.openOrder(order);
    data.getCurrentOrder()->customer = L"Петров";
    operations.saveOrder();
}

template <class Backend>
class CatalogueOnTwoDesktopsTest : public OrderOperationsTest<Backend> {
protected:
    // 16 sheets of the format in stock; the order taking 3 of them waits,
    // open on desktop A.
    void SetUp() override {
        OrderOperationsTest<Backend>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        this->prepare(16, 3);
        order = this->app->getCurrentOrder()->getId();
        stockKey = this->stock->getId();
        formatKey = this->format->getId();
    }

    // Desktop B, a process of its own, opens the database, does its work and ends.
    void onDesktopB(const std::function<void(ApplicationData&)>& work) {
        runOnOtherDesktop(this->folderText(), work);
    }

    std::wstring stored(const std::wstring& query) { return this->column(query)[0]; }
    std::wstring formatColumn(const wchar_t* column) {
        return stored(L"SELECT " + std::wstring(column) + L" FROM SheetScheme WHERE id = " +
                      std::to_wstring(formatKey));
    }
    double formatWidth() { return std::stod(formatColumn(L"width")); }

    CatalogueDatabase catalogueA() { return catalogueOf(*this->app); }

    std::int32_t order = 0;
    std::int32_t stockKey = 0;
    std::int32_t formatKey = 0;
};

TYPED_TEST_SUITE(CatalogueOnTwoDesktopsTest, Backends, BackendNames);

// A stock record's dialog stays open on A while B moves the order's sheets:
// its OK writes nothing, whether it changed nothing, the code or the
// quantity; opened again it shows the stored quantity and saves.
TYPED_TEST(CatalogueOnTwoDesktopsTest, AStockDialogOpenedBeforeAMovementWritesNothingOverIt) {
    struct Step {
        const char* what;
        std::int32_t stateOnB;
        std::function<void(SheetBalance&)> typedOnA;
        int shown;   // the quantity A's dialog shows
        int stored;  // afterwards
    };
    const Step steps[] = {
        {"B puts the order in production, A's OK changes nothing", pvn::inProduction, [](SheetBalance&) {}, 16, 13},
        {"B takes it back to waiting, A typed 20", pvn::waiting,
         [](SheetBalance& stock) { stock.sheetBatch->quantity = 20; }, 13, 16},
        {"B puts it in production, A changed the code", pvn::inProduction,
         [](SheetBalance& stock) { stock.sheetBatch->sheetScheme->label = L"L2800A"; }, 16, 13},
    };
    StockRecords records(this->catalogueA());
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const auto record = records.load(this->stockKey);
        EXPECT_EQ(asStock(record)->sheetBatch->quantity, step.shown);
        this->onDesktopB([order = this->order, state = step.stateOnB](ApplicationData& data) {
            changeState(data, order, state);
        });
        step.typedOnA(*asStock(record));
        try {
            records.save(record);
            ADD_FAILURE() << "the dialog wrote over the movement";
        } catch (const record_changed_elsewhere& error) {
            EXPECT_EQ(tools::toWide(error.what()), recordChangedElsewhereText);
        }
        EXPECT_EQ(this->stockInDatabase(), step.stored);
        EXPECT_NE(this->formatColumn(L"label"), L"L2800A");
    }
    // Opened again: the stored quantity, and a typed one is saved.
    const auto record = records.load(this->stockKey);
    EXPECT_EQ(asStock(record)->sheetBatch->quantity, 13);
    asStock(record)->sheetBatch->quantity = 15;
    ASSERT_NO_THROW(records.save(record));
    EXPECT_EQ(this->stockInDatabase(), 15);
}

// B renames and resizes the sheet and renames the material; A had read
// them before: its dialogs show B's record and an untouched OK keeps it.
TYPED_TEST(CatalogueOnTwoDesktopsTest, ARecordDialogShowsTheStoredRecordNotAnOlderCopy) {
    StockRecords stock(this->catalogueA());
    MaterialRecords materials(this->catalogueA());
    const auto older = stock.load(this->stockKey);
    ASSERT_EQ(asStock(older)->sheetBatch->sheetScheme->getWidth(), 2.0);
    const std::int32_t board = this->board->getId();
    materials.load(board);

    this->onDesktopB([stockKey = this->stockKey, board](ApplicationData& data) {
        editStock(data, stockKey, [](SheetBalance& record) {
            record.sheetBatch->sheetScheme->label = L"L2800B";
            record.sheetBatch->sheetScheme->setWidth(2.05);
        });
        MaterialRecords records(catalogueOf(data));
        const auto material = catalogue::recordAs<pvn::Material>(records.load(board));
        material->name = L"ЛДСП Бук B";
        records.save(material);
    });

    const auto shown = asStock(stock.load(this->stockKey));
    EXPECT_EQ(shown->sheetBatch->sheetScheme->label, L"L2800B");
    EXPECT_EQ(shown->sheetBatch->sheetScheme->getWidth(), 2.05);
    EXPECT_EQ(shown->sheetBatch->quantity, 16);
    ASSERT_NO_THROW(stock.save(shown));
    const auto material = catalogue::recordAs<pvn::Material>(materials.load(board));
    EXPECT_EQ(material->name, L"ЛДСП Бук B");
    // Still the object A's order holds, refreshed.
    EXPECT_EQ(material, this->board);
    ASSERT_NO_THROW(materials.save(material));

    EXPECT_EQ(this->formatColumn(L"label"), L"L2800B");
    EXPECT_DOUBLE_EQ(this->formatWidth(), 2.05);
    EXPECT_EQ(this->stored(L"SELECT name FROM Material WHERE id = " + std::to_wstring(board)), L"ЛДСП Бук B");
}

// B changes the format's code, size and folder (one B adds), then an
// offcut record of the order; A's order, read before, is saved and changes
// its state.
TYPED_TEST(CatalogueOnTwoDesktopsTest, AnOrdersSaveAndStateChangeLeaveTheRecordsItReachesAsStoredElsewhere) {
    this->onDesktopB([stockKey = this->stockKey](ApplicationData& data) {
        const auto root = loadRubricRoot(data.getDataConnection(), L"sheets", L"Листы");
        const auto folder = addRubric(data.getDataConnection(), root, root, L"Склад B");
        editStock(data, stockKey, [&folder](SheetBalance& record) {
            auto& format = *record.sheetBatch->sheetScheme;
            format.label = L"L2790B";
            format.setWidth(1.99);
            format.rubricId = folder->getId();
        });
    });
    const std::wstring folderOfB = this->stored(L"SELECT id FROM Rubric WHERE name = 'Склад B'");
    const auto expectFormatOfB = [this, folderOfB] {
        EXPECT_EQ(this->formatColumn(L"label"), L"L2790B");
        EXPECT_DOUBLE_EQ(this->formatWidth(), 1.99);
        EXPECT_EQ(this->formatColumn(L"rubricId"), folderOfB);
    };
    auto order = this->app->getCurrentOrder();
    order->customer = L"Петров";
    ASSERT_NO_THROW(this->operations->saveOrder());
    expectFormatOfB();
    ASSERT_NO_THROW(this->operations->changeOrderState(pvn::inProduction));
    expectFormatOfB();
    EXPECT_EQ(this->stockInDatabase(), 13);

    // The order's own offcut record, relabelled on B.
    ASSERT_FALSE(order->offcutSheets.empty());
    const auto offcut = order->offcutSheets.front().sheetBalance;
    const std::wstring madeLabel = offcut->sheetBatch->sheetScheme->label;
    this->onDesktopB([key = offcut->getId()](ApplicationData& data) {
        editStock(data, key, [](SheetBalance& record) { record.sheetBatch->sheetScheme->label = L"OFF-B"; });
    });
    const auto offcutLabel = [&] {
        return this->stored(L"SELECT label FROM SheetScheme WHERE id = " +
                            std::to_wstring(offcut->sheetBatch->sheetScheme->getId()));
    };
    ASSERT_EQ(offcutLabel(), L"OFF-B");
    order->customer = L"Сидоров";
    ASSERT_NO_THROW(this->operations->saveOrder());
    EXPECT_EQ(offcutLabel(), L"OFF-B");
    ASSERT_NO_THROW(this->operations->changeOrderState(pvn::ready));
    EXPECT_EQ(offcutLabel(), L"OFF-B");
    expectFormatOfB();
    // What the order changed of its own offcut is still written.
    offcut->sheetBatch->sheetScheme->label = madeLabel + L"A";
    order->customer = L"Иванов";
    ASSERT_NO_THROW(this->operations->saveOrder());
    EXPECT_EQ(offcutLabel(), madeLabel + L"A");
}

// A's stock dialog reads the record B relabelled while A's order, opened
// before, still holds the older copy; a change of state refused for B's
// change of the order puts the order back in memory without writing that
// copy into the record read anew: the dialog's OK and the order opened
// again from the list keep B's label.
TYPED_TEST(CatalogueOnTwoDesktopsTest, ARefusedStateChangeLeavesARecordReadAnewAsStored) {
    this->onDesktopB([stockKey = this->stockKey, order = this->order](ApplicationData& data) {
        relabelFormatAndChangeOrder(data, stockKey, order);
    });
    StockRecords records(this->catalogueA());
    const auto record = records.load(this->stockKey);
    const auto format = asStock(record)->sheetBatch->sheetScheme;
    ASSERT_EQ(format->label, L"L2790B");
    EXPECT_THROW(this->operations->changeOrderState(pvn::inProduction), order_changed_elsewhere);
    EXPECT_EQ(format->label, L"L2790B");
    ASSERT_NO_THROW(records.save(record));
    EXPECT_EQ(this->formatColumn(L"label"), L"L2790B");

    this->operations->newOrder();
    ASSERT_NO_THROW(this->operations->openOrder(this->order));
    this->app->getCurrentOrder()->customer = L"Сидоров";
    ASSERT_NO_THROW(this->operations->saveOrder());
    ASSERT_NO_THROW(this->operations->changeOrderState(pvn::inProduction));
    EXPECT_EQ(this->formatColumn(L"label"), L"L2790B");
    EXPECT_EQ(this->stockInDatabase(), 13);
}

// B relabels the format A's order reaches and changes the order; A's change
// of state is refused, and the order opened again from the list is saved
// and put into production: B's label stays.
TYPED_TEST(CatalogueOnTwoDesktopsTest, AnOrderPutBackAfterARefusalWritesNoOlderRecordBack) {
    this->onDesktopB([stockKey = this->stockKey, order = this->order](ApplicationData& data) {
        relabelFormatAndChangeOrder(data, stockKey, order);
    });
    EXPECT_THROW(this->operations->changeOrderState(pvn::inProduction), order_changed_elsewhere);
    this->operations->newOrder();
    ASSERT_NO_THROW(this->operations->openOrder(this->order));
    this->app->getCurrentOrder()->customer = L"Сидоров";
    ASSERT_NO_THROW(this->operations->saveOrder());
    EXPECT_EQ(this->formatColumn(L"label"), L"L2790B");
    ASSERT_NO_THROW(this->operations->changeOrderState(pvn::inProduction));
    EXPECT_EQ(this->formatColumn(L"label"), L"L2790B");
}

// B deletes a stock record whose dialog is open on A: A's OK brings
// nothing back.
TYPED_TEST(CatalogueOnTwoDesktopsTest, ARecordDeletedOnAnotherDesktopStaysDeleted) {
    auto small = std::make_shared<SheetBalance>();
    small->material = this->board;
    small->sheetBatch = std::make_shared<SheetBatchScheme>(
        cutting::testing::format(this->format->cutPolicy->tool, 0.9, 0.6), 2);
    this->template save<pvn::SheetBalanceClass>(small);
    const std::int32_t key = small->getId();
    const auto count = [&] {
        return this->stored(L"SELECT COUNT(*) FROM SheetBalance WHERE id = " + std::to_wstring(key));
    };

    StockRecords records(this->catalogueA());
    const auto record = records.load(key);
    this->onDesktopB([key](ApplicationData& data) {
        deleteCatalogueRecord<pvn::SheetBalanceClass>(catalogueOf(data), key);
    });
    ASSERT_EQ(count(), L"0");
    asStock(record)->sheetBatch->quantity = 5;
    try {
        records.save(record);
        ADD_FAILURE() << "a deleted record was written";
    } catch (const record_deleted_elsewhere& error) {
        EXPECT_EQ(tools::toWide(error.what()), recordDeletedElsewhereText);
    }
    EXPECT_EQ(count(), L"0");
    EXPECT_EQ(this->stored(L"SELECT COUNT(*) FROM SheetBatchScheme WHERE quantity = 5"), L"0");
}

// A save kept for after the connections reopen: run again after it was
// stored, it stores the new record once; run after B's movement, it writes
// nothing over it.
TYPED_TEST(CatalogueOnTwoDesktopsTest, AKeptRecordIsSavedOnceAndUnderTheSameCheck) {
    StockRecords records(this->catalogueA());
    auto added = std::make_shared<SheetBalance>();
    added->material = this->board;
    added->sheetBatch->sheetScheme->label = L"L0600";
    const auto kept = records.laterSave(added);
    ASSERT_TRUE(kept);
    const auto stockRows = [this] { return this->stored(L"SELECT COUNT(*) FROM SheetBalance"); };
    const std::wstring before = stockRows();
    ASSERT_NO_THROW(records.save(added));  // its commit went through, its answer lost
    ASSERT_NO_THROW(kept());
    EXPECT_EQ(std::stoi(stockRows()), std::stoi(before) + 1);

    const auto record = records.load(this->stockKey);
    asStock(record)->sheetBatch->quantity = 30;
    const auto keptEdit = records.laterSave(record);
    this->onDesktopB([order = this->order](ApplicationData& data) { changeState(data, order, pvn::inProduction); });
    EXPECT_THROW(keptEdit(), record_changed_elsewhere);
    EXPECT_EQ(this->stockInDatabase(), 13);
}

// B renames the order's board and sets it to drop its offcuts while A has
// the order open: A's change of state puts no offcut into stock, as B's
// would, and A's pages show B's name, also after A takes it back and opens
// it again; B's machine kerf and format code are what A's order reaches too.
TYPED_TEST(CatalogueOnTwoDesktopsTest, AnOpenOrderFollowsTheStoredMaterialAndMachine) {
    const std::int32_t board = this->board->getId();
    const std::int32_t machine = this->format->cutPolicy->tool->getId();
    const auto changeOnB = [&](std::int32_t offcutMode, const wchar_t* name, double kerf) {
        this->onDesktopB([board, machine, offcutMode, name = std::wstring(name), kerf](ApplicationData& data) {
            MaterialRecords materials(catalogueOf(data));
            const auto material = catalogue::recordAs<pvn::Material>(materials.load(board));
            material->offcutMode = offcutMode;
            material->name = name;
            materials.save(material);
            StoredRecords<cutting::ToolClass> tools(catalogueOf(data));
            const auto tool = catalogue::recordAs<cutting::Tool>(tools.load(machine));
            tool->sawThickness = kerf;
            tools.save(tool);
        });
    };
    const auto boardOfOrder = [this] { return this->app->getCurrentOrder()->tasks.begin()->first; };
    ASSERT_EQ(boardOfOrder()->offcutMode, pvn::Material::followSettings);

    changeOnB(pvn::Material::dropOffcuts, L"ЛДСП Бук B", 0.0032);
    ASSERT_NO_THROW(this->operations->changeOrderState(pvn::inProduction));
    EXPECT_EQ(this->offcutsInDatabase(), 0);
    EXPECT_EQ(boardOfOrder()->name, L"ЛДСП Бук B");
    EXPECT_EQ(boardOfOrder(), this->board) << "one object for the material";
    EXPECT_DOUBLE_EQ(this->format->cutPolicy->tool->sawThickness, 0.0032);
    ASSERT_NO_THROW(this->operations->changeOrderState(pvn::waiting));

    // Taken back and opened again (the order on screen) after B's next change.
    changeOnB(pvn::Material::saveOffcuts, L"ЛДСП Бук C", 0.0044);
    ASSERT_NO_THROW(this->operations->openOrder(this->order));
    EXPECT_EQ(boardOfOrder()->name, L"ЛДСП Бук C");
    EXPECT_DOUBLE_EQ(this->format->cutPolicy->tool->sawThickness, 0.0044);
    // A format B relabelled is read anew when the order is opened.
    this->onDesktopB([stockKey = this->stockKey](ApplicationData& data) {
        editStock(data, stockKey, [](SheetBalance& record) { record.sheetBatch->sheetScheme->label = L"L2790B"; });
    });
    ASSERT_NO_THROW(this->operations->openOrder(this->order));
    EXPECT_EQ(this->format->label, L"L2790B");
    changeOnB(pvn::Material::dropOffcuts, L"ЛДСП Бук D", 0.0044);
    this->operations->newOrder();
    ASSERT_NO_THROW(this->operations->openOrder(this->order));
    EXPECT_EQ(boardOfOrder()->name, L"ЛДСП Бук D");
    ASSERT_NO_THROW(this->operations->changeOrderState(pvn::inProduction));
    EXPECT_EQ(this->offcutsInDatabase(), 0);
}

}  // namespace
}  // namespace qz::Tavrin::testing
