// The order on screen opened again on desktop B (the test) after desktop A,
// a process of its own, worked on it: when A stored a change, B gets the
// stored order and its next change of state goes through; when A stored
// nothing of the order, B keeps its copy with what its user typed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/core/catalogues/catalogue_store.h"
#include "app/core/orders/order_operations_fixture.h"
#include "app/core/orders/other_desktop.h"
#include "meta/pointer_class.h"
#include "odbc/database_work.h"
#include "tools/text.h"

namespace qz::Tavrin::testing {
namespace {

// What desktop A does with the stored order of that key.
using WorkOfA = std::function<void(ApplicationData&, OrderOperations&, std::int32_t key)>;

template <class Backend>
class OrderOpenedAgainTest : public OrderOperationsTest<Backend> {
protected:
    // The order waits, 1 sheet of 21 in its cut map, open on B as saved.
    void SetUp() override {
        OrderOperationsTest<Backend>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        this->prepare(21, 1);
        key = this->app->getCurrentOrder()->getId();
    }

    void onDesktopA(const WorkOfA& work) {
        const std::int32_t order = key;
        runOnOtherDesktop(this->folderText(), [&](ApplicationData& data) {
            OrderOperations operations(data);
            work(data, operations, order);
        });
    }

    std::wstring stored(const wchar_t* column) {
        return this->column(L"SELECT " + std::wstring(column) + L" FROM Orders WHERE id = " + std::to_wstring(key))[0];
    }

    std::int32_t key = 0;
};

TYPED_TEST_SUITE(OrderOpenedAgainTest, Backends, BackendNames);

void openAndPutIntoProduction(ApplicationData&, OrderOperations& operations, std::int32_t key) {
    operations.openOrder(key);
    operations.changeOrderState(pvn::inProduction);
}
void openAndSaveANewCustomer(ApplicationData& data, OrderOperations& operations, std::int32_t key) {
    operations.openOrder(key);
    data.getCurrentOrder()->customer = L"Сидоров";
    operations.saveOrder();
}
void openOnly(ApplicationData&, OrderOperations& operations, std::int32_t key) { operations.openOrder(key); }
void moveTheStockRowByHand(ApplicationData& data, OrderOperations& operations, std::int32_t key) {
    operations.openOrder(key);
    const auto used = data.getCurrentOrder()->usedSheets();
    odbc::writeToDatabase(data.getDataConnection(), [&] { operations.changeSheetBalance(used, +1); });
}

TYPED_TEST(OrderOpenedAgainTest, OpeningTheOrderOnScreenAfterAnotherDesktopStoredItShowsTheStoredOrder) {
    const struct Case {
        const char* what;
        WorkOfA workOfA;
        std::int32_t shownState;
        const wchar_t* shownCustomer;
        std::int32_t nextStateOfB;
        int stockAfterB;
    } cases[] = {
        {"A puts it into production", openAndPutIntoProduction, pvn::inProduction, L"", pvn::waiting, 21},
        {"A saves it with a new customer", openAndSaveANewCustomer, pvn::waiting, L"Сидоров", pvn::inProduction, 20},
    };
    for (const Case& step : cases) {
        SCOPED_TRACE(step.what);
        // B's user typed into the copy, then answered "Нет" to saving it.
        const auto copy = this->app->getCurrentOrder();
        copy->customer = L"набрано на B";
        this->onDesktopA(step.workOfA);

        ASSERT_NO_THROW(this->operations->openOrder(this->key));
        const auto shown = this->app->getCurrentOrder();
        EXPECT_NE(shown, copy);
        EXPECT_EQ(shown->getState(), step.shownState);
        EXPECT_EQ(shown->customer, step.shownCustomer);
        EXPECT_EQ(shown->parts.front().getMaterial(), this->board);  // the catalogue record in memory

        EXPECT_NO_THROW(this->operations->changeOrderState(step.nextStateOfB));
        EXPECT_EQ(this->stored(L"state"), std::to_wstring(step.nextStateOfB));
        EXPECT_EQ(this->stored(L"customer"), step.shownCustomer);
        EXPECT_EQ(this->stockInDatabase(), step.stockAfterB);
    }
}

TYPED_TEST(OrderOpenedAgainTest, OpeningTheOrderOnScreenWithNothingOfItStoredSinceKeepsTheCopyAndWhatWasTyped) {
    const struct Case {
        const char* what;
        WorkOfA workOfA;
        int stockBefore;  // after A's work
    } cases[] = {
        {"A only opens it", openOnly, 21},
        {"A moves the stock row the order takes from", moveTheStockRowByHand, 21},
    };
    for (const Case& step : cases) {
        SCOPED_TRACE(step.what);
        const auto copy = this->app->getCurrentOrder();
        const auto part = copy->parts.front().partScheme;
        const std::wstring typed = L"набрано: " + tools::toWide(step.what);
        copy->customer = typed;
        this->onDesktopA(step.workOfA);
        ASSERT_EQ(this->stockInDatabase(), step.stockBefore);

        ASSERT_NO_THROW(this->operations->openOrder(this->key));
        // Not read: the same objects, with what B's user typed.
        EXPECT_EQ(this->app->getCurrentOrder(), copy);
        EXPECT_EQ(copy->parts.front().partScheme, part);
        EXPECT_EQ(copy->customer, typed);

        const std::int32_t next = copy->getState() == pvn::waiting ? pvn::inProduction : pvn::waiting;
        EXPECT_NO_THROW(this->operations->changeOrderState(next));
        EXPECT_EQ(this->stored(L"state"), std::to_wstring(next));
        EXPECT_EQ(this->stored(L"customer"), typed);
        EXPECT_EQ(this->stockInDatabase(), step.stockBefore + (next == pvn::waiting ? 1 : -1));
    }
}

TYPED_TEST(OrderOpenedAgainTest, OpeningTheOrderOnScreenAfterAnotherDesktopDeletedItSaysSoAndKeepsTheCopy) {
    const auto copy = this->app->getCurrentOrder();
    copy->customer = L"набрано на B";
    this->onDesktopA([](ApplicationData& data, OrderOperations&, std::int32_t key) {
        deleteCatalogueRecord({data.getDataConnection(), data.getValueRegistry()},
                              meta::SPClass<pvn::OrderClass>::instance(), key);
    });
    ASSERT_EQ(this->column(L"SELECT COUNT(*) FROM Orders")[0], L"0");
    try {
        this->operations->openOrder(this->key);
        ADD_FAILURE() << "a deleted order opened";
    } catch (const order_not_found& error) {
        EXPECT_EQ(tools::toWide(error.what()), orderNotFoundText);
    }
    EXPECT_EQ(this->app->getCurrentOrder(), copy);
    EXPECT_EQ(copy->customer, L"набрано на B");
}

}  // namespace
}  // namespace qz::Tavrin::testing
