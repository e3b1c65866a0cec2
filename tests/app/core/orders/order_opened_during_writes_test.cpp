// An order opened on one desktop while another saves it and changes its
// state is always the order of one save: never the row of one save with the
// parts of the next, never an error of a row gone between two reads.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/core/catalogues/catalogue_store.h"
#include "app/core/orders/desktop_process.h"
#include "app/core/orders/desktop_signals.h"
#include "app/core/orders/order_operations_fixture.h"

namespace qz::Tavrin::testing {
namespace {

using namespace std::chrono_literals;

template <class Backend>
using OrderOpenedDuringWritesTest = OrderOperationsTest<Backend>;
TYPED_TEST_SUITE(OrderOpenedDuringWritesTest, Backends, BackendNames);

// The number that a save wrote into the order's label, customer and part;
// -1 when they do not carry the same one.
int saveNumberOf(const pvn::Order& order) {
    const std::wstring label = order.label.substr(order.label.find(L'-') + 1);
    if (order.customer != L"К-" + label || order.parts.empty() || order.parts.back().getLabel() != L"Д-" + label)
        return -1;
    return std::stoi(label);
}

TYPED_TEST(OrderOpenedDuringWritesTest, EveryOpeningIsTheOrderOfOneSave) {
    this->prepare(21, 1);
    auto order = this->app->getCurrentOrder();
    const auto write = [&](int number) {
        order->label = L"З-" + std::to_wstring(number);
        order->customer = L"К-" + std::to_wstring(number);
        order->parts.back().setLabel(L"Д-" + std::to_wstring(number));
        this->operations->saveOrder();
    };
    write(0);
    const std::int32_t key = order->getId();

    // The opening desktop, a process of its own, opens the order afresh
    // until the test says stop; it reports the first opening that is not
    // whole.
    const Signals signals(this->scratch);
    const std::wstring folder = this->folderText();
    DesktopProcesses desktops;
    desktops.start([=] {
        ApplicationData data;
        data.openDatabase(folder);
        OrderOperations operations(data);
        signals.markReady(0);
        int openings = 0;
        while (!signals.isRaised("stop")) {
            operations.newOrder();
            try {
                operations.openOrder(key);
            } catch (const std::exception& error) {
                return "opening " + std::to_string(openings) + " failed: " + error.what();
            }
            const pvn::Order& opened = *data.getCurrentOrder();
            if (saveNumberOf(opened) < 0)
                return "opening " + std::to_string(openings) + " mixes saves: " + tools::toNarrow(opened.label) +
                       " / " + tools::toNarrow(opened.customer) + " / " + tools::toNarrow(opened.parts.back().getLabel());
            ++openings;
        }
        return "ok, " + std::to_string(openings) + " openings";
    });
    signals.waitReady(1);

    // Saves with new texts, and changes of state (taking the order back to
    // waiting deletes its offcut rows), for a few seconds.
    const auto writeWhileOpened = [&] {
        const auto end = std::chrono::steady_clock::now() + 4s;
        for (int number = 1; std::chrono::steady_clock::now() < end; ++number) {
            ASSERT_NO_THROW(write(number));
            if (number % 3 == 0) {
                const std::int32_t next = order->getState() == pvn::waiting ? pvn::inProduction : pvn::waiting;
                ASSERT_NO_THROW(this->operations->changeOrderState(next));
            }
        }
    };
    writeWhileOpened();
    signals.raise("stop");
    for (const DesktopOutcome& outcome : desktops.wait(120s)) EXPECT_EQ(outcome.status, 0) << outcome.report;
}

// Listed on this desktop, then deleted on another: opening it says so in
// words, and the order on show stays.
TYPED_TEST(OrderOpenedDuringWritesTest, AnOrderDeletedAfterItWasListedIsNotFound) {
    this->prepare(21, 1);
    const std::int32_t key = this->app->getCurrentOrder()->getId();
    this->operations->newOrder();
    const auto shown = this->app->getCurrentOrder();
    deleteCatalogueRecord({this->app->getDataConnection(), this->app->getValueRegistry()},
                          meta::SPClass<pvn::OrderClass>::instance(), key);
    try {
        this->operations->openOrder(key);
        ADD_FAILURE() << "a deleted order opened";
    } catch (const order_not_found& error) {
        EXPECT_EQ(tools::toWide(error.what()), orderNotFoundText);
    }
    EXPECT_EQ(this->app->getCurrentOrder(), shown);
}

}  // namespace
}  // namespace qz::Tavrin::testing
