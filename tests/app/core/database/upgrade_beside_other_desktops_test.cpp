// Upgrades of an older SQLite file beside other desktops: desktops of the
// new version started at the same moment upgrade one after another, each
// upgrade made once, without waiting out the busy timeout for each other; an
// upgrade that a start could not make because another desktop held the file
// is made before the next write the user starts, so that an order's deletion
// finds the link indexes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/core/catalogues/catalogue_store.h"
#include "app/core/database/app_database_fixture.h"
#include "app/core/orders/desktop_process.h"
#include "odbc/concurrent_write.h"
#include "odbc/statement.h"
#include "support/catalogue_reads.h"
#include "tools/logger.h"

namespace qz::Tavrin::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The lines of a log file without their time prefix.
std::vector<std::wstring> logFileLines(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::wstring> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(tools::toWide(line.size() >= 11 ? line.substr(11) : line));
    return lines;
}

bool has(const std::vector<std::wstring>& lines, const std::wstring& wanted) {
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

std::size_t countStarting(const std::vector<std::wstring>& lines, const std::wstring& start) {
    std::size_t count = 0;
    for (const std::wstring& line : lines) count += line.rfind(start, 0) == 0 ? 1 : 0;
    return count;
}

// Where each of the lines comes first; lines.size() for one that does not.
std::size_t placeOf(const std::vector<std::wstring>& lines, const std::wstring& start) {
    std::size_t at = 0;
    while (at < lines.size() && lines[at].rfind(start, 0) != 0) ++at;
    return at;
}

const std::wstring indexesMade = L"Обновление #10 структуры БД завершено";
const std::wstring indexesFound = L"Обновление #10 структуры БД уже выполнено";
const std::wstring createIndex = L"getBoundText() = CREATE INDEX";

class UpgradeBesideOtherDesktopsTest : public AppDatabaseTest<SqliteBackend> {
protected:
    // A database of the version before the link indexes, holding an order.
    std::int32_t olderDatabaseWithAnOrder() {
        start();
        auto order = pvn::testing::order();
        order->label = L"З-1";
        save<pvn::OrderClass>(order);
        app.reset();
        EXPECT_GT(odbc::testing::dropLinkIndexes(*connection), 0u);
        links = odbc::testing::foreignKeyColumns(*connection).size();
        connection->commit();
        return order->getId();
    }

    std::set<std::wstring> unindexedLinks() {
        const auto unindexed = odbc::testing::unindexedForeignKeys(*connection);
        connection->commit();
        return unindexed;
    }

    std::size_t links = 0;
};

// Two desktops, each a process of its own, start at the same moment on a
// database without the link indexes: each start ends within the busy timeout
// (10 s; both took 10.4 s when the upgrade read the file before it asked for
// the write lock, under 3 s now), one makes the indexes, the other finds them
// made, and every row stays.
TEST_F(UpgradeBesideOtherDesktopsTest, TwoStartsAtOnceOnAnOlderFileEndQuicklyAndMakeEachUpgradeOnce) {
    olderDatabaseWithAnOrder();
    const auto begin = Clock::now() + 500ms;
    DesktopProcesses desktops;
    for (int desktop = 0; desktop < 2; ++desktop)
        desktops.start([&, desktop] {
            const fs::path log = scratch / ("start" + std::to_string(desktop) + ".log");
            tools::Logger::setProcessLogFile(log.string());
            std::this_thread::sleep_until(begin);
            const auto started = Clock::now();
            ApplicationData data;
            data.openDatabase(folderText());
            const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
            const auto lines = logFileLines(log);
            const char* outcome = has(lines, indexesMade) ? "made" : has(lines, indexesFound) ? "found" : "neither";
            return "ok " + std::to_string(took.count()) + " " + outcome + " " +
                   std::to_string(countStarting(lines, createIndex));
        });
    int made = 0, found = 0;
    std::size_t created = 0;
    for (const DesktopOutcome& outcome : desktops.wait(std::chrono::seconds(120))) {
        ASSERT_EQ(outcome.status, 0) << outcome.report;
        std::istringstream report(outcome.report.substr(3));
        long ms = 0;
        std::string what;
        std::size_t statements = 0;
        report >> ms >> what >> statements;
        // Well below the busy timeout that the other's start waited out,
        // with room for a loaded machine.
        EXPECT_LT(ms, 7000) << outcome.report;
        made += what == "made" ? 1 : 0;
        found += what == "found" ? 1 : 0;
        created += statements;
    }
    EXPECT_EQ(made, 1);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(created, links);
    EXPECT_EQ(unindexedLinks(), std::set<std::wstring>());
    EXPECT_EQ(column(L"SELECT label FROM Orders"), std::vector<std::wstring>{L"З-1"});
}

// A start that finds the SQLite file held by another desktop's write past
// its busy timeout leaves the link indexes unmade and says so in the log.
// The order's deletion while the file is still held is refused in the
// program's words, nothing written; once the file is free, the next deletion
// first makes the indexes, its lines logged as at the start, then deletes
// the order; the write after it makes nothing more.
TEST_F(UpgradeBesideOtherDesktopsTest, AnUpgradeAHeldFileKeptFromTheStartIsMadeBeforeTheNextWrite) {
    const std::int32_t key = olderDatabaseWithAnOrder();
    writeDsnFile(scratch, {"Driver=SQLite3", "Database=" + backend.databaseFile.string(),
                                 "FKSupport=1", "Timeout=500"});
    const auto hold = [this] {
        odbc::Statement write(*connection);
        write.setText(L"UPDATE Orders SET label = label");
        write.execute(true);
    };
    hold();
    const LogWatch atStart;
    ApplicationData& desktop = start();
    EXPECT_TRUE(containsInOrder(messageLines(atStart), upgradeLines(10, false)));
    EXPECT_EQ(statementsStartingWith(atStart, L"CREATE INDEX"), std::vector<std::wstring>());
    const CatalogueDatabase db{desktop.getDataConnection(), desktop.getValueRegistry()};

    const LogWatch whileHeld;
    EXPECT_THROW(deleteCatalogueRecord<pvn::OrderClass>(db, key), odbc::concurrent_change_error);
    EXPECT_TRUE(containsInOrder(messageLines(whileHeld), upgradeLines(10, false)));
    EXPECT_EQ(statementsStartingWith(whileHeld, L"DELETE"), std::vector<std::wstring>());
    connection->rollback();
    EXPECT_EQ(rows(L"Orders"), 1);
    EXPECT_EQ(unindexedLinks().size(), links);

    const LogWatch deletion;
    ASSERT_NO_THROW(deleteCatalogueRecord<pvn::OrderClass>(db, key));
    const auto lines = deletion.lines();
    EXPECT_TRUE(containsInOrder(messageLines(deletion), upgradeLines(10, true)));
    EXPECT_EQ(countStarting(lines, createIndex), links);
    EXPECT_LT(placeOf(lines, indexesMade), placeOf(lines, L"getBoundText() = DELETE"));
    EXPECT_EQ(rows(L"Orders"), 0);
    EXPECT_EQ(unindexedLinks(), std::set<std::wstring>());

    const LogWatch next;
    auto board = pvn::testing::material(L"ЛДСП Дуб");
    saveCatalogueRecord(db, meta::SPClass<pvn::MaterialClass>::instance(), &board, nullptr, 0);
    EXPECT_FALSE(containsInOrder(messageLines(next), {L"Обновляется структура БД #10..."}));
    EXPECT_EQ(rows(L"Material"), 1);
}

}  // namespace
}  // namespace qz::Tavrin::testing
