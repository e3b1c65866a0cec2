// A desktop's start beside another desktop's write on a shared server: the
// upgrades already applied are recognised from the catalogue, so the start
// neither waits for the write nor asks for a table that a third desktop's
// read would then queue behind.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/core/database/app_database_fixture.h"
#include "odbc/statement.h"

namespace qz::Tavrin::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using StartBesideWriteTest = AppDatabaseTest<PostgresBackend>;

TEST_F(StartBesideWriteTest, AStartBesideAWriteHoldingAnOrderRowNeitherWaitsNorHoldsUpOthers) {
    start();
    auto order = pvn::testing::order();
    order->label = L"З-1";
    save<pvn::OrderClass>(order);
    app.reset();

    // Another desktop's write holds the order's row.
    odbc::Statement write(*connection);
    write.setText(L"UPDATE Orders SET label = 'З-2' WHERE id = " + std::to_wstring(order->getId()));
    write.execute(true);

    LogWatch log;
    std::atomic<bool> started{false};
    std::string failure;
    std::thread starting([&] {
        try {
            ApplicationData desktop;
            desktop.openDatabase(folderText());
        } catch (const std::exception& error) {
            failure = error.what();
        }
        started = true;
    });
    const auto begun = Clock::now();
    while (!started && Clock::now() - begun < 30s) std::this_thread::sleep_for(10ms);
    const bool startedWhileHeld = started;
    // A third desktop reads the table while the write still holds its row.
    auto third = otherDesktop();
    EXPECT_NO_THROW(countRows(*third, L"Orders"));
    connection->rollback();
    starting.join();

    EXPECT_TRUE(startedWhileHeld) << "the start waited for the other desktop's write";
    EXPECT_EQ(failure, "");
    // The upgrades keep their frame.
    std::vector<std::wstring> expected;
    for (int number = 1; number <= databaseUpgradeCount; ++number)
        for (const auto& line : upgradeLines(number, number == 7)) expected.push_back(line);
    EXPECT_TRUE(containsInOrder(messageLines(log), expected));
    for (const std::wstring& line : log.statementLines()) {
        EXPECT_EQ(line.find(L"ALTER TABLE"), std::wstring::npos) << tools::toNarrow(line);
        EXPECT_EQ(line.find(L"CREATE INDEX"), std::wstring::npos) << tools::toNarrow(line);
    }
}

}  // namespace
}  // namespace qz::Tavrin::testing
