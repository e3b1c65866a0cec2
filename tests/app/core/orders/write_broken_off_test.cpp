// A save or a change of state whose connection to the server breaks at any
// message of its write is either stored and reported done, or reported as a
// lost connection: never reported done without being stored. The program's
// connections go through a relay that breaks them at the n-th message the
// desktop sends, the break falling before the server gets it or before its
// answer comes back, for every n of the action.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/core/orders/order_operations_fixture.h"
#include "odbc/odbc_error.h"
#include "support/server_relay.h"

namespace qz::Tavrin::testing {
namespace {

using Cut = ServerRelay::Cut;

class WriteBrokenOffTest : public OrderOperationsTest<PostgresBackend> {
protected:
    // The order saved waiting (21 sheets in stock, one taken in
    // production), then a desktop whose connections go through the relay.
    void SetUp() override {
        OrderOperationsTest<PostgresBackend>::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        prepare(21, 1);
        key = app->getCurrentOrder()->getId();
        relay = std::make_unique<ServerRelay>(std::getenv("QZ_PG_HOST"), std::atoi(std::getenv("QZ_PG_PORT")));
        desktop = desktopThrough(relay->folder());
        desktopOperations = std::make_unique<OrderOperations>(*desktop);
    }

    void TearDown() override {
        desktopOperations.reset();
        desktop.reset();
        relay.reset();
        odbc::clearConnectionLost();
        OrderOperationsTest<PostgresBackend>::TearDown();
    }

    std::wstring stored(const wchar_t* column) {
        return this->column(L"SELECT " + std::wstring(column) + L" FROM Orders WHERE id = " + std::to_wstring(key))[0];
    }

    // A write of the desktop: the value it stores in the order's column,
    // and the write itself.
    struct Write {
        std::wstring wanted;
        std::function<void()> run;
    };
    // Makes the write of the given number (never the same twice) on the
    // order as stored.
    using Action = std::function<Write(OrderOperations&, pvn::Order&, int number)>;

    // Runs the action once per message of it, broken off at that message,
    // until it runs through unbroken; stored or reported lost each time.
    void breakAtEveryMessage(const wchar_t* column, const Action& action) {
        for (const Cut where : {Cut::beforeServer, Cut::beforeAnswer}) {
            for (long message = 1;; ++message) {
                SCOPED_TRACE((where == Cut::beforeServer ? "before the server, message " : "before the answer, message ") +
                             std::to_string(message));
                ASSERT_LT(message, 400) << "the action never ran through";
                // The stored order, as the desktop opens it afresh.
                desktopOperations->newOrder();
                ASSERT_NO_THROW(desktopOperations->openOrder(key));
                const std::wstring before = stored(column);
                relay->cutAt(message, where);
                const Write write = action(*desktopOperations, *desktop->getCurrentOrder(), ++writes);
                bool done = false;
                bool lost = false;
                std::string failure;
                try {
                    write.run();
                    done = true;
                } catch (const odbc::odbc_error& error) {
                    lost = error.isConnectionLost();
                    failure = error.what() + (": " + tools::toNarrow(error.getDiagnostics()));
                } catch (const std::exception& error) {
                    failure = error.what();
                }
                const bool broken = relay->hasCut();
                relay->cutAt(0, where);
                const std::wstring after = stored(column);
                // Stock and state agree whatever happened.
                EXPECT_EQ(stockInDatabase(), 21 - (stored(L"state") == std::to_wstring(pvn::waiting) ? 0 : 1));
                if (done) {
                    EXPECT_EQ(after, write.wanted) << "reported done, not stored";
                } else {
                    EXPECT_TRUE(broken) << failure;
                    EXPECT_TRUE(lost) << "not reported as a lost connection: " << failure;
                    // Stored or not: a commit whose answer was lost.
                    EXPECT_TRUE(after == before || after == write.wanted) << tools::toNarrow(after);
                }
                if (broken || desktop->isConnectionLost()) {
                    ASSERT_NO_THROW(desktop->reopenConnections());
                    continue;
                }
                EXPECT_TRUE(done) << failure;
                break;
            }
        }
    }

    std::int32_t key = 0;
    int writes = 0;
    std::unique_ptr<ServerRelay> relay;
    std::unique_ptr<ApplicationData> desktop;
    std::unique_ptr<OrderOperations> desktopOperations;
};

TEST_F(WriteBrokenOffTest, ASaveBrokenOffAtAnyMessageIsStoredOrReportedNotDone) {
    breakAtEveryMessage(L"label", [](OrderOperations& operations, pvn::Order& order, int number) {
        order.label = L"З-" + std::to_wstring(number);
        order.customer = L"Покупатель " + std::to_wstring(number);
        order.parts.back().setLabel(L"Д-" + std::to_wstring(number));
        return Write{order.label, [&operations] { operations.saveOrder(); }};
    });
}

TEST_F(WriteBrokenOffTest, AChangeOfStateBrokenOffAtAnyMessageIsStoredOrReportedNotDone) {
    breakAtEveryMessage(L"state", [](OrderOperations& operations, pvn::Order& order, int) {
        const std::int32_t next = order.getState() == pvn::waiting ? pvn::inProduction : pvn::waiting;
        return Write{std::to_wstring(next), [&operations, next] { operations.changeOrderState(next); }};
    });
}

}  // namespace
}  // namespace qz::Tavrin::testing
