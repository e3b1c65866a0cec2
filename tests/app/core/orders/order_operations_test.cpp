// The order operations on both databases: saving and opening the current
// order, its changes of state with the stock that goes with them, the free
// stock offered to the optimiser and the look-ups by external code.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "app/core/orders/order_operations_fixture.h"
#include "persistence/serialization_error.h"

namespace qz::Tavrin::testing {
namespace {

// Each TYPED_TEST below runs once per type in Backends, on a new fixture object. The fixture's
// base depends on Backend, so its members are reached through this->.
TYPED_TEST_SUITE(OrderOperationsTest, Backends, BackendNames);

// The steps share one order, so their sequence matters: each starts from the state the one before
// left. prepare(10, 4) puts 10 sheets in stock and uses the one pattern 4 times, so leaving
// waiting gives 10 - 4 = 6. The second step would show 2 if the sheets were taken again between
// ready and inProduction, and the fourth shows that sheets given back can be taken once more.
TYPED_TEST(OrderOperationsTest, StateChangesMoveStockAndOffcuts) {
    this->prepare(10, 4);
    struct Step {
        std::int32_t state;
        int stock;        // sheets of the format in stock afterwards
        bool offcuts;     // the order's offcuts in stock afterwards
    };
    const Step steps[] = {
        {pvn::ready, 6, true},         // leaving waiting takes the sheets
        {pvn::inProduction, 6, true},  // between the two: nothing moves
        {pvn::waiting, 10, false},     // back: sheets return, offcuts leave
        {pvn::inProduction, 6, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.state);
        this->operations->changeOrderState(step.state);
        EXPECT_EQ(this->app->getCurrentOrder()->getState(), step.state);
        EXPECT_EQ(this->stateInDatabase(), std::to_wstring(step.state));
        EXPECT_EQ(this->stockInDatabase(), step.stock);
        EXPECT_EQ(this->stock->sheetBatch->quantity, step.stock);  // the live record too
        // Only the presence of offcut rows is compared, not their number; the next check asks the
        // same of the order in memory, so the two have to agree after each step.
        EXPECT_EQ(this->offcutsInDatabase() > 0, step.offcuts);
        EXPECT_EQ(this->app->getCurrentOrder()->offcutSheets.empty(), !step.offcuts);
    }
}

// A change of state touches both the database and live objects. A rollback restores only the
// database, so the order's state, its offcuts, the leaf labels and the live stock quantity are
// each checked separately after every fault.
TYPED_TEST(OrderOperationsTest, RefusedChangeLeavesDatabaseAndOrderAsBefore) {
    enum Fault { shortStock, deletedStock, failingSave };
    for (const Fault fault : {shortStock, deletedStock, failingSave}) {
        SCOPED_TRACE(fault);
        this->start();
        // OrderOperations is built on *this->app, so it is made again after start(), in the same
        // order as in SetUp.
        this->operations = std::make_unique<OrderOperations>(*this->app, &this->busy);
        // Only shortStock is refused for its count: 3 sheets against the 5 the pattern needs. The
        // other faults get 10, enough for the change, so that their own cause stops it. The save
        // inside prepare goes through even with 3 in stock, as saving a waiting order takes no
        // sheets.
        this->prepare(fault == shortStock ? 3 : 10, 5);
        const int stockBefore = this->stockInDatabase();
        // Read before the change, because the labels sit on the pattern leaves in memory and there
        // would be nothing to compare with afterwards.
        const auto labels = this->leafLabels();
        // Stays empty for failingSave, whose wording is not checked: find() of an empty text
        // returns 0, so any std::exception is accepted there.
        std::string expected;
        if (fault == shortStock) expected = "Недостаточный остаток материала";
        if (fault == deletedStock) {
            this->run(L"DELETE FROM SheetBalance");
            expected = "Остаток листа, используемый заказом, был удален";
        }
        // The stock moves and the offcuts are made before the save fails.
        if (fault == failingSave) this->run(L"DROP TABLE offcutSheetsOfOrder");

        try {
            this->operations->changeOrderState(pvn::inProduction);
            // FAIL() returns from the test, so the remaining faults are not tried once a change
            // has wrongly gone through.
            FAIL() << "the change went through";
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
        }
        const auto order = this->app->getCurrentOrder();
        EXPECT_EQ(order->getState(), pvn::waiting);
        EXPECT_TRUE(order->offcutSheets.empty());
        EXPECT_EQ(this->leafLabels(), labels);
        EXPECT_EQ(this->stock->sheetBatch->quantity, fault == shortStock ? 3 : 10);
        EXPECT_EQ(this->stateInDatabase(), L"0");
        EXPECT_EQ(this->offcutsInDatabase(), 0);
        // For deletedStock the test itself removed stock rows, so the count in the database is
        // compared only for the other two faults.
        if (fault != deletedStock) { EXPECT_EQ(this->stockInDatabase(), stockBefore); }
    }
}

// Only the way back to waiting returns sheets, so the order goes into production first. With the
// quantity then at 2147483646, giving back 4 would make 2147483650, past the int32 limit of
// 2147483647. The change has to be refused before the sum wraps round to a negative count.
TYPED_TEST(OrderOperationsTest, StockThatWouldPassTheLargestCountIsRefused) {
    this->prepare(10, 4);
    this->operations->changeOrderState(pvn::inProduction);
    const std::int32_t huge = std::numeric_limits<std::int32_t>::max() - 1;
    this->run(L"UPDATE SheetBatchScheme SET quantity = " + std::to_wstring(huge) + L" WHERE id = " +
              std::to_wstring(this->stock->sheetBatch->getId()));
    // The UPDATE above goes past the live record, so the same number is set here by hand.
    // Otherwise memory and database would disagree before the change even starts.
    this->stock->sheetBatch->quantity = huge;
    try {
        this->operations->changeOrderState(pvn::waiting);  // would give the 4 sheets back
        FAIL() << "the change went through";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("Остаток материала превысил"), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(this->app->getCurrentOrder()->getState(), pvn::inProduction);
    EXPECT_EQ(this->stock->sheetBatch->quantity, huge);
    EXPECT_EQ(this->stockInDatabase(), huge);
}

TYPED_TEST(OrderOperationsTest, FailedSaveIsRolledBackAndRaised) {
    this->prepare(10, 1);
    // prepare() has already saved once through the same busy status; without clearing, its events
    // would stand before the pair expected below.
    this->busy.events.clear();
    this->run(L"DROP TABLE offcutSheetsOfOrder");
    this->app->getCurrentOrder()->label = L"З-8";
    // Thrown, not shown: the operations have no boxes to show (the core links
    // no window code); the command the user started shows it.
    EXPECT_THROW(this->operations->saveOrder(), odbc::odbc_error);
    // The label is still the one prepare() saved, so the new label did not get through on its own.
    // Comparing the whole column also shows that no second order row appeared.
    EXPECT_EQ(this->column(L"SELECT label FROM Orders"), std::vector<std::wstring>{L"З-7"});
    // The closing event has to come even though the save threw, or the busy sign would stay on.
    EXPECT_EQ(this->busy.events, (std::vector<std::wstring>{L"+Сохранение заказа...", L"-"}));
    EXPECT_TRUE(this->anotherDesktopAlters(L"Orders"));
}

// The local pointer to the saved order matters here: it keeps that object alive while a new order
// is current, which is why opening the key afterwards gives back the same object and not a second
// copy.
TYPED_TEST(OrderOperationsTest, OpeningComparesKeysWithoutDrawingOne) {
    this->prepare(10, 1);
    const auto saved = this->app->getCurrentOrder();
    const std::int32_t key = saved->getId();

    // The current order again: nothing is read, unsaved edits stay.
    saved->label = L"правка";
    this->operations->openOrder(key);
    EXPECT_EQ(this->app->getCurrentOrder(), saved);
    EXPECT_EQ(saved->label, L"правка");

    this->operations->newOrder();
    const auto fresh = this->app->getCurrentOrder();
    EXPECT_NE(fresh, saved);
    EXPECT_EQ(fresh->getState(), pvn::waiting);
    this->operations->openOrder(key);
    // Checked after openOrder, which has to compare the wanted key with that of the current order.
    // A new order has none yet, and the comparison must not give it one.
    EXPECT_EQ(fresh->peekId(), 0);  // the new order drew no key
    EXPECT_EQ(this->app->getCurrentOrder(), saved);  // the live object
}

TYPED_TEST(OrderOperationsTest, FailedOpenIsRaisedAndKeepsTheCurrentOrder) {
    this->prepare(10, 1);
    // Only the number is kept, not a pointer to the order. newOrder() then drops the last
    // reference, and openOrder has to read the database, where the dropped table makes it fail.
    const std::int32_t key = this->app->getCurrentOrder()->getId();
    this->operations->newOrder();  // the saved order is no longer alive
    const auto current = this->app->getCurrentOrder();
    this->run(L"DROP TABLE itemsOfOrder");

    EXPECT_THROW(this->operations->openOrder(key), odbc::odbc_error);
    // The current order may be replaced only once the load has succeeded; a failure halfway must
    // leave the user the order that was on screen.
    EXPECT_EQ(this->app->getCurrentOrder(), current);
    // The failed load left no spoilt transaction behind.
    EXPECT_NO_THROW(this->operations->findMaterialByExternalLabel(L"X"));
}

// Of the five stock rows two qualify: the 10 sheets from prepare() and the 2 of the second row.
// The rows of 5, 6 and 7 each break exactly one condition, and their quantities differ, so a wrong
// row in the result can be told by its number.
TYPED_TEST(OrderOperationsTest, FreeStockIsWhatAMachineCutsOfTheMaterial) {
    this->prepare(10, 1);
    auto other = pvn::testing::material(L"МДФ");
    this->template save<pvn::MaterialClass>(other);
    auto row = [&](const std::shared_ptr<pvn::Material>& material, bool withMachine, bool free,
                   std::int32_t quantity) {
        auto record = std::make_shared<SheetBalance>();
        record->material = material;
        record->freeForUse = free;
        auto scheme = withMachine ? cutting::testing::format(cutting::testing::machine(0.004), 2.8, 2.07)
                                  : cutting::makeSheetScheme(std::make_shared<cutting::SheetCutPolicy>(),
                                                             L"без станка", 1.0, 1.0);
        // The tool is saved before the stock record whose format refers to it, as in prepare(). A
        // format without a machine has no tool to save.
        if (withMachine) this->template save<cutting::ToolClass>(scheme->cutPolicy->tool);
        record->sheetBatch = std::make_shared<SheetBatchScheme>(scheme, quantity);
        this->template save<pvn::SheetBalanceClass>(record);
        return record;
    };
    const auto second = row(this->board, true, true, 2);
    row(this->board, false, true, 5);  // no machine cuts its format
    row(this->board, true, false, 6);  // not free for use
    row(other, true, true, 7);         // another material

    const auto free = this->operations->loadFreeSheetBalances(this->board);
    ASSERT_EQ(free.size(), 2u);
    // A multiset, so that the test does not depend on the order in which the rows come back.
    std::multiset<std::int32_t> quantities = {free[0]->quantity, free[1]->quantity};
    EXPECT_EQ(quantities, (std::multiset<std::int32_t>{10, 2}));
    for (const auto& batch : free)
        EXPECT_TRUE(batch == this->stock->sheetBatch || batch == second->sheetBatch);  // live objects

    EXPECT_TRUE(this->operations->loadFreeSheetBalances(nullptr).empty());
    // This material was never saved, so no stock row can refer to it; the answer is an empty list,
    // not an error.
    EXPECT_TRUE(this->operations->loadFreeSheetBalances(pvn::testing::material(L"новый")).empty());
}

TYPED_TEST(OrderOperationsTest, MaterialsAreFoundByExternalCode) {
    auto first = pvn::testing::material(L"ЛДСП Орех");
    first->externalLabel = L"X-1";
    auto second = pvn::testing::material(L"ЛДСП Вишня");
    second->externalLabel = L"Y-2";
    auto none = pvn::testing::material(L"Без кода");
    for (const auto& material : {first, second, none}) this->template save<pvn::MaterialClass>(material);

    // The pointers themselves are compared: the look-up has to give back the material already in
    // memory, not a second object read from the same row.
    EXPECT_EQ(this->operations->findMaterialByExternalLabel(L"X-1"), first);
    EXPECT_EQ(this->operations->findMaterialByExternalLabel(L"Y-2"), second);
    EXPECT_EQ(this->operations->findMaterialByExternalLabel(L"Z-3"), nullptr);
    EXPECT_EQ(this->operations->findMaterialByExternalLabel(L""), nullptr);
    // Quotes are part of the code looked for, so nothing matches. Pasted into the SQL text, this
    // code would turn the condition into one that is true for every row.
    EXPECT_EQ(this->operations->findMaterialByExternalLabel(L"' OR '1'='1"), nullptr);

    // The key is that of the material being edited, which is left out of the search; 0 stands for
    // one not saved yet. So X-1 is free for the first material, which carries it, but taken for
    // the second and for a new one.
    struct Case {
        std::wstring code;
        std::int32_t key;
        bool used;
    };
    const Case cases[] = {
        {L"X-1", first->getId(), false},  // its own code
        {L"X-1", second->getId(), true},
        {L"X-1", 0, true},                // a new material
        {L"Q-9", 0, false},
        {L"", none->getId(), false},
        {L"x' OR id <> 0 --", 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(this->operations->isExternalLabelUsed(c.code, c.key), c.used)
            << tools::toNarrow(c.code) << " " << c.key;
}

// After each operation, whether it succeeded, found nothing or threw, another connection has to be
// able to alter a table the operation works with. A transaction left open would stand in its way.
TYPED_TEST(OrderOperationsTest, EveryOperationEndsItsTransaction) {
    this->prepare(10, 1);
    const std::int32_t key = this->app->getCurrentOrder()->getId();
    this->board->externalLabel = L"B-1";
    this->template save<pvn::MaterialClass>(this->board);
    auto& operations = *this->operations;
    struct Case {
        const char* name;
        const wchar_t* table;
        std::function<void()> operation;
    };
    // The cases run in this order on one database and build on each other: the refused change
    // starts from the production state set just before it, and the failed open comes last because
    // it drops a table for good.
    const Case cases[] = {
        {"save", L"Orders", [&] { EXPECT_NO_THROW(operations.saveOrder()); }},
        {"open the current order", L"Orders", [&] { operations.openOrder(key); }},
        {"open another order", L"Orders",
         [&] {
             // With a new order current, nothing holds the saved one any more, so this case reads
             // it from the database, unlike the case before it.
             operations.newOrder();
             operations.openOrder(key);
             EXPECT_EQ(this->app->getCurrentOrder()->getId(), key);
         }},
        {"free stock", L"SheetBalance",
         [&] { EXPECT_EQ(operations.loadFreeSheetBalances(this->board).size(), 1u); }},
        {"material by code", L"Material",
         [&] { EXPECT_EQ(operations.findMaterialByExternalLabel(L"B-1"), this->board); }},
        {"no material by code", L"Material",
         [&] { EXPECT_EQ(operations.findMaterialByExternalLabel(L"Z-9"), nullptr); }},
        {"code in use", L"Material",
         [&] { EXPECT_FALSE(operations.isExternalLabelUsed(L"B-1", this->board->getId())); }},
        {"to production", L"SheetBalance", [&] { operations.changeOrderState(pvn::inProduction); }},
        {"refused change", L"SheetBalance",
         [&] {
             // Back to waiting first, so that leaving it again needs a sheet. The stock is then
             // set to 0 and saved, and the one sheet the pattern uses cannot be taken.
             operations.changeOrderState(pvn::waiting);
             this->stock->sheetBatch->quantity = 0;
             this->template save<pvn::SheetBalanceClass>(this->stock);
             EXPECT_THROW(operations.changeOrderState(pvn::ready), std::logic_error);
         }},
        {"failed open", L"Orders",
         [&] {
             operations.newOrder();
             this->run(L"DROP TABLE itemsOfOrder");
             EXPECT_THROW(operations.openOrder(key), odbc::odbc_error);
         }},
    };
    for (const Case& test : cases) {
        test.operation();
        EXPECT_TRUE(this->anotherDesktopAlters(test.table)) << test.name;
    }
}

// Works on objects in memory alone; no database is opened. Stock is added up per format and the
// used sheets are taken off: 10 + 4 - 6 leaves 8. A format with nothing left, or with more used
// than there is, gives no batch at all, neither an empty nor a negative one.
TEST(SheetBatchSchemesTest, AvailableLessUsedPerFormat) {
    pvn::testing::setUpModel();
    ApplicationData data;
    OrderOperations operations(data);
    const auto a = cutting::testing::format(cutting::testing::machine(0.004), 2.0, 1.0);
    // The same size as the first format but a separate object. Formats are told apart by identity,
    // so sheets used of this one must not lower the stock of the other.
    const auto b = cutting::testing::format(cutting::testing::machine(0.004), 2.0, 1.0);
    const auto c = cutting::testing::format(cutting::testing::machine(0.004), 1.0, 1.0);
    auto batch = [](const std::shared_ptr<cutting::SheetScheme>& scheme, std::int32_t quantity) {
        return std::make_shared<SheetBatchScheme>(scheme, quantity);
    };
    struct Case {
        const char* name;
        pvn::SheetBatches available;
        pvn::SheetBatches used;
        std::map<const cutting::SheetScheme*, std::int32_t> expected;
    };
    const Case cases[] = {
        {"10 + 4 - 6", {batch(a, 10), batch(a, 4)}, {batch(a, 6)}, {{a.get(), 8}}},
        {"10 + 4 - 14", {batch(a, 10), batch(a, 4)}, {batch(a, 14)}, {}},
        {"10 + 4 - 20", {batch(a, 10), batch(a, 4)}, {batch(a, 20)}, {}},
        {"equal formats apart", {batch(a, 3), batch(b, 5)}, {batch(b, 2)}, {{a.get(), 3}, {b.get(), 3}}},
        {"used without stock ignored", {batch(a, 3)}, {batch(c, 9)}, {{a.get(), 3}}},
        {"nothing", {}, {batch(a, 1)}, {}},
    };
    for (const Case& test : cases) {
        const auto result = operations.buildSheetBatchSchemes(test.available, test.used);
        std::map<const cutting::SheetScheme*, std::int32_t> got;
        for (const auto& made : result) {
            EXPECT_EQ(made->peekId(), 0) << test.name;  // new batches
            // Added up, so two batches of one format would look like one here; the size check
            // below catches that, as it allows one batch per format.
            got[made->sheetScheme.get()] += made->quantity;
        }
        EXPECT_EQ(got, test.expected) << test.name;
        EXPECT_EQ(result.size(), test.expected.size()) << test.name;
    }
}

// The largest order the program accepts, a part the expansion makes of the
// most the quantity field holds beside one added of that much, saves and
// opens again; an expansion beyond it is refused and the order still saves
// and opens as it was.
TYPED_TEST(OrderOperationsTest, LargestPartQuantitiesSaveAndOpenAgain) {
    const auto board = pvn::testing::material(L"ЛДСП Бук");
    const auto side = pvn::testing::catalogPart(L"Б-1", nullptr);
    const auto cupboard = pvn::testing::item(L"Шкаф");
    // Two sides go into each cupboard, so the line of 500000 cupboards expands to 1000000 sides,
    // exactly the limit.
    cupboard->productionScheme.parts.push_back(pvn::testing::partLine(side, 2));
    this->template save<pvn::MaterialClass>(board);
    this->template save<pvn::PartProductionSchemeClass>(side);
    this->template save<pvn::ItemClass>(cupboard);

    auto order = this->app->getCurrentOrder();
    order->label = L"З-8";
    pvn::testing::addLine(order, cupboard, 500000);
    order->rebuildParts();
    order->addPart(cutting::makePartScheme(L"Д", L"Дверь", false, 0.6, 0.4), board, nullptr,
                   nullptr, nullptr, nullptr, 1000000);
    order->rebuildTasks();
    ASSERT_NO_THROW(this->operations->saveOrder());
    // One cupboard more makes 1000002 sides, over the limit. The refused expansion must leave the
    // parts as they were, which is why the order opens below with 500001 cupboards but still
    // 1000000 sides.
    order->items[0].quantity = 500001;
    EXPECT_THROW(order->rebuildParts(), std::logic_error);
    ASSERT_NO_THROW(this->operations->saveOrder());

    const std::int32_t key = order->getId();
    order.reset();  // opened while alive, the order would be taken as it is
    this->operations->newOrder();
    ASSERT_NO_THROW(this->operations->openOrder(key));
    const auto opened = this->app->getCurrentOrder();
    ASSERT_EQ(opened->label, L"З-8");
    ASSERT_EQ(opened->items.size(), 1u);
    EXPECT_EQ(opened->items[0].quantity, 500001);
    ASSERT_EQ(opened->parts.size(), 2u);
    EXPECT_EQ(opened->parts[0].getLabel(), L"Б-1");
    EXPECT_EQ(opened->parts[0].quantity, 1000000);
    EXPECT_EQ(opened->parts[1].getLabel(), L"Д");
    EXPECT_EQ(opened->parts[1].quantity, 1000000);
    // Tasks are kept per material, and only the added part was given the board, so the two parts
    // fall into separate tasks.
    EXPECT_EQ(opened->tasks.size(), 2u);
}

// A damaged row (a pattern link set to NULL) is refused where the order is
// opened, naming what is wrong, before the order becomes current.
TYPED_TEST(OrderOperationsTest, DamagedOrderIsRefusedWhenOpened) {
    this->prepare(10, 1);
    const std::int32_t key = this->app->getCurrentOrder()->getId();
    // Takes the saved order out of memory. Were it still alive, openOrder could hand back the
    // intact object and the damaged row would not be read.
    this->operations->newOrder();
    const auto current = this->app->getCurrentOrder();
    this->run(L"UPDATE patternsOfOrderTask SET patternId = NULL");

    try {
        this->operations->openOrder(key);
        // ADD_FAILURE, unlike FAIL, lets the test go on, so the check of the current order at the
        // end runs as well.
        ADD_FAILURE() << "no error";
    } catch (const persistence::invalid_object_graph& error) {
        EXPECT_NE(std::string(error.what()).find("карта раскроя не задана"), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(this->app->getCurrentOrder(), current);
}

}  // namespace
}  // namespace qz::Tavrin::testing
