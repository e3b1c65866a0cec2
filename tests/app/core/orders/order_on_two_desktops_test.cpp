// One order open on two desktops of one database, each with the program's
// data and connections of its own: a copy that the other desktop changed
// cannot write over that change, neither by a save nor by a change of state
// that would move the stock a second time; opened again, it can.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/core/catalogues/catalogue_store.h"
#include "app/core/orders/order_operations_fixture.h"
#include "cutting/cutting_classes.h"
#include "meta/pointer_class.h"
#include "odbc/database_work.h"
#include "odbc/transaction.h"
#include "odbc_persistence/dialect.h"
#include "odbc_persistence/output_serializer.h"

namespace qz::Tavrin::testing {
namespace {

enum Desktop { desktopA, desktopB };

template <class Backend>
class OrderOnTwoDesktopsTest : public OrderOperationsTest<Backend> {
protected:
    // The order in production on desktop A (one sheet of 21 taken), then
    // opened on desktop B.
    void SetUp() override {
        OrderOperationsTest<Backend>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        this->prepare(21, 1);
        this->operations->changeOrderState(pvn::inProduction);
        key = this->app->getCurrentOrder()->getId();
        otherData = std::make_unique<ApplicationData>();
        otherData->openDatabase(this->folderText());
        other = std::make_unique<OrderOperations>(*otherData);
        other->openOrder(key);
    }

    void TearDown() override {
        other.reset();
        otherData.reset();
        OrderOperationsTest<Backend>::TearDown();
    }

    OrderOperations& operationsOf(Desktop desktop) { return desktop == desktopA ? *this->operations : *other; }
    ApplicationData& dataOf(Desktop desktop) { return desktop == desktopA ? *this->app : *otherData; }

    std::wstring storedText(const wchar_t* column) {
        const std::wstring query = L"SELECT " + std::wstring(column) + L" FROM Orders WHERE id = ";
        return this->column(query + std::to_wstring(key))[0];
    }

    std::int32_t key = 0;
    std::unique_ptr<ApplicationData> otherData;
    std::unique_ptr<OrderOperations> other;
};

TYPED_TEST_SUITE(OrderOnTwoDesktopsTest, Backends, BackendNames);

using Action = std::function<void(OrderOperations&, pvn::Order&, std::int32_t key)>;

void setWaiting(OrderOperations& operations, pvn::Order&, std::int32_t) {
    operations.changeOrderState(pvn::waiting);
}
void setInProduction(OrderOperations& operations, pvn::Order&, std::int32_t) {
    operations.changeOrderState(pvn::inProduction);
}
void typeCustomerAndSave(OrderOperations& operations, pvn::Order& order, std::int32_t) {
    order.customer = L"Иванов";
    order.label = L"З-7а";
    operations.saveOrder();
}
void openAgain(OrderOperations& operations, pvn::Order&, std::int32_t key) { operations.openOrder(key); }

TYPED_TEST(OrderOnTwoDesktopsTest, CopyChangedOnAnotherDesktopCannotWriteOverIt) {
    struct Step {
        const char* what;
        Desktop desktop;
        Action action;
        bool refused;
        int stock;  // sheets in stock afterwards
        int state;  // stored afterwards
        const wchar_t* customer;
    };
    const Step steps[] = {
        {"B returns the order to waiting: the sheet comes back", desktopB, setWaiting, false, 21, 0, L""},
        {"A saves its copy, which still holds production", desktopA, typeCustomerAndSave, true, 21, 0, L""},
        {"A returns its copy to waiting: no second sheet", desktopA, setWaiting, true, 21, 0, L""},
        {"A opens the order again", desktopA, openAgain, false, 21, 0, L""},
        {"A types the customer again and saves", desktopA, typeCustomerAndSave, false, 21, 0, L"Иванов"},
        {"B puts its copy in production: A's customer stays", desktopB, setInProduction, true, 21, 0, L"Иванов"},
        {"B opens the order again", desktopB, openAgain, false, 21, 0, L"Иванов"},
        {"B puts it in production: the sheet is taken once", desktopB, setInProduction, false, 20, 1, L"Иванов"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ApplicationData& data = this->dataOf(step.desktop);
        const auto copy = data.getCurrentOrder();
        const std::int32_t state = copy->getState();
        try {
            step.action(this->operationsOf(step.desktop), *copy, this->key);
            EXPECT_FALSE(step.refused) << "went through";
        } catch (const order_changed_elsewhere& error) {
            EXPECT_TRUE(step.refused) << error.what();
            EXPECT_EQ(tools::toWide(error.what()), orderChangedElsewhereText);
        }
        EXPECT_EQ(this->stockInDatabase(), step.stock);
        EXPECT_EQ(this->storedText(L"state"), std::to_wstring(step.state));
        EXPECT_EQ(this->storedText(L"customer"), step.customer);
        if (step.refused) {
            // The refused copy stays in memory as the user left it.
            EXPECT_EQ(data.getCurrentOrder(), copy);
            EXPECT_EQ(copy->getState(), state);
        }
    }
}

// Changes that leave the order's own fields as they were: the other
// desktop's copy still cannot write its parts and cut maps over them.
TYPED_TEST(OrderOnTwoDesktopsTest, CopyCannotWriteOverPartsOrCutMapsSavedOnAnotherDesktop) {
    struct Case {
        const char* what;
        std::function<void(pvn::Order&)> change;
        const wchar_t* storedCount;  // a query of what the change leaves stored
        const wchar_t* storedAfter;
    };
    const Case cases[] = {
        {"a part's quantity", [](pvn::Order& order) { order.parts.front().setQuantity(7); },
         L"SELECT SUM(quantity) FROM partsOfOrder", L"7"},
        {"a part added",
         [](pvn::Order& order) {
             order.parts.emplace_back(cutting::makePartScheme(L"П", L"Полка", false, 0.5, 0.3), 3);
             order.parts.back().setMaterial(order.parts.front().getMaterial());
         },
         L"SELECT COUNT(*) FROM partsOfOrder", L"2"},
        {"a part's name", [](pvn::Order& order) { order.parts.front().partScheme->name = L"Door-2"; },
         L"SELECT COUNT(*) FROM PartScheme WHERE name = 'Door-2'", L"1"},
        {"the cut maps dropped",
         [](pvn::Order& order) {
             for (auto& [material, task] : order.tasks) task->patterns.clear();
         },
         L"SELECT COUNT(*) FROM patternsOfOrderTask", L"0"},
    };
    for (const Case& change : cases) {
        SCOPED_TRACE(change.what);
        // Both desktops start from the stored order.
        this->app->setCurrentOrder(std::make_shared<pvn::Order>());
        this->otherData->setCurrentOrder(std::make_shared<pvn::Order>());
        this->operations->openOrder(this->key);
        this->other->openOrder(this->key);

        change.change(*this->otherData->getCurrentOrder());
        ASSERT_NO_THROW(this->other->saveOrder());
        EXPECT_EQ(this->column(change.storedCount)[0], change.storedAfter);

        const auto refused = this->app->getCurrentOrder();
        refused->customer = L"Петров";
        EXPECT_THROW(this->operations->saveOrder(), order_changed_elsewhere);
        EXPECT_THROW(this->operations->changeOrderState(pvn::ready), order_changed_elsewhere);
        EXPECT_EQ(this->column(change.storedCount)[0], change.storedAfter);
        EXPECT_EQ(this->storedText(L"customer"), L"");

        // Opened again, the copy holds the change and may be saved.
        this->operations->openOrder(this->key);
        this->app->getCurrentOrder()->customer = L"Петров";
        EXPECT_NO_THROW(this->operations->saveOrder());
        EXPECT_EQ(this->column(change.storedCount)[0], change.storedAfter);
        EXPECT_EQ(this->storedText(L"customer"), L"Петров");
        this->app->getCurrentOrder()->customer = L"";
        EXPECT_NO_THROW(this->operations->saveOrder());
    }
}

TYPED_TEST(OrderOnTwoDesktopsTest, CopyOpenedAgainIsTheStoredOrderWithTheSameCatalogueRecords) {
    ASSERT_NO_THROW(this->other->changeOrderState(pvn::waiting));
    const auto refused = this->app->getCurrentOrder();
    refused->customer = L"Петров";
    EXPECT_THROW(this->operations->saveOrder(), order_changed_elsewhere);
    EXPECT_EQ(this->app->getCurrentOrder(), refused);
    EXPECT_EQ(refused->customer, L"Петров");
    EXPECT_EQ(refused->getState(), pvn::inProduction);

    // Still the current order: opening it reads the stored one, although the
    // refused copy is alive (a page may hold it).
    this->operations->openOrder(this->key);
    const auto reopened = this->app->getCurrentOrder();
    ASSERT_NE(reopened, refused);
    EXPECT_EQ(reopened->getState(), pvn::waiting);
    EXPECT_EQ(reopened->customer, L"");
    ASSERT_EQ(reopened->parts.size(), 1u);
    EXPECT_EQ(reopened->parts.front().getMaterial(), this->board);  // the live catalogue record
    EXPECT_EQ(reopened->parts.front().getQuantity(), refused->parts.front().getQuantity());

    // Opened again while nothing was refused: the copy in memory stays.
    reopened->customer = L"правка";
    this->operations->openOrder(this->key);
    EXPECT_EQ(this->app->getCurrentOrder(), reopened);
    EXPECT_NO_THROW(this->operations->saveOrder());
    EXPECT_EQ(this->storedText(L"customer"), L"правка");
}

TYPED_TEST(OrderOnTwoDesktopsTest, CopyOfAnOrderDeletedOnAnotherDesktopIsRefused) {
    // B returns the order to waiting and deletes it in the orders journal.
    ASSERT_NO_THROW(this->other->changeOrderState(pvn::waiting));
    ASSERT_EQ(this->stockInDatabase(), 21);
    this->other->newOrder();
    deleteCatalogueRecord({this->otherData->getDataConnection(), this->otherData->getValueRegistry()},
                          meta::SPClass<pvn::OrderClass>::instance(), this->key);
    const auto orders = [this] { return this->column(L"SELECT COUNT(*) FROM Orders")[0]; };
    ASSERT_EQ(orders(), L"0");

    const auto copy = this->app->getCurrentOrder();
    copy->customer = L"Петров";
    const std::function<void()> actions[] = {
        [this] { this->operations->saveOrder(); },
        [this] { this->operations->changeOrderState(pvn::waiting); },
        [this] { this->operations->changeOrderState(pvn::ready); },
    };
    for (const auto& action : actions) {
        try {
            action();
            ADD_FAILURE() << "a copy of a deleted order was written";
        } catch (const order_deleted_elsewhere& error) {
            EXPECT_EQ(tools::toWide(error.what()), orderDeletedElsewhereText);
        }
        EXPECT_EQ(orders(), L"0");
        EXPECT_EQ(this->stockInDatabase(), 21);
        // The copy stays on screen as it was.
        EXPECT_EQ(this->app->getCurrentOrder(), copy);
        EXPECT_EQ(copy->getState(), pvn::inProduction);
        EXPECT_EQ(copy->customer, L"Петров");
    }

    // "Новый" and a save of the new order go on as usual.
    this->operations->newOrder();
    this->app->getCurrentOrder()->label = L"З-8";
    EXPECT_NO_THROW(this->operations->saveOrder());
    EXPECT_EQ(orders(), L"1");
}

// Only another desktop's write of the order refuses a copy: writes of the
// stock and of the catalogue records the order reaches leave its row, and
// its change count, as they were; the copy's saves and change of state
// leave those records as the other desktop stored them.
TYPED_TEST(OrderOnTwoDesktopsTest, WritesOfWhatTheOrderOnlyReachesDoNotRefuseACopy) {
    ApplicationData& other = *this->otherData;
    const auto storedName = [this] {
        return this->column(L"SELECT label FROM SheetScheme WHERE id = " + std::to_wstring(this->format->getId()))[0];
    };
    const std::function<void()> elsewhere[] = {
        // The stock row the order's cut maps take from, moved by hand.
        [&] {
            const auto used = other.getCurrentOrder()->usedSheets();
            odbc::writeToDatabase(other.getDataConnection(), [&] { this->other->changeSheetBalance(used, +1); });
        },
        // The sheet record of the stock, renamed on the sheets catalogue.
        [&] {
            auto scheme = other.getCurrentOrder()->usedSheets().front()->sheetScheme;
            scheme->label = L"Лист переименован";
            saveCatalogueRecord({other.getDataConnection(), other.getValueRegistry()},
                                meta::SPClass<cutting::SheetSchemeClass>::instance(), &scheme);
        },
    };
    int customer = 0;
    for (const auto& write : elsewhere) {
        write();
        this->app->getCurrentOrder()->customer = L"Заказчик " + std::to_wstring(++customer);
        EXPECT_NO_THROW(this->operations->saveOrder());
        EXPECT_EQ(this->storedText(L"customer"), this->app->getCurrentOrder()->customer);
    }
    EXPECT_EQ(storedName(), L"Лист переименован");
    EXPECT_NO_THROW(this->operations->changeOrderState(pvn::ready));
    EXPECT_EQ(this->storedText(L"state"), L"2");
    EXPECT_EQ(storedName(), L"Лист переименован");
}

TYPED_TEST(OrderOnTwoDesktopsTest, SaveOfAnUntouchedCopyHoldsTheOrderRowAgainstTheOtherDesktop) {
    // A save as the operations run it, held open: the other desktop's write
    // to the order's row waits for it instead of slipping in between the
    // comparison and the commit.
    ApplicationData& data = *this->app;
    {
        odbc::Transaction transaction(data.getDataConnection());
        odbc_persistence::OutputODBCSerializer serializer(data.getDataConnection(), data.getValueRegistry(), nullptr);
        serializer.expectRootRow(*data.getKnownOrderRow().confirmed);
        auto order = data.getCurrentOrder();
        odbc_persistence::saveValue(meta::SPClass<pvn::OrderClass>::instance(), serializer, &order);
        auto desktopB = this->otherDesktop();
        const std::wstring change = L"UPDATE Orders SET customer = 'B' WHERE id = " + std::to_wstring(this->key);
        EXPECT_THROW(odbc::testing::DatabaseTest<TypeParam>::run(*desktopB, change), odbc::odbc_error);
    }
    EXPECT_EQ(this->storedText(L"customer"), L"");
}

}  // namespace
}  // namespace qz::Tavrin::testing
