// Desktops of one PostgreSQL database under the logins a shop may set up:
// the tables' owner alone, desktop logins granted the data (with or without
// schemas of their own, PostgreSQL's "user-private schemas"), and the
// owner's login with a schema named after it made once the program has been
// used. Every desktop reaches the tables and the key table where the data
// is: their keys never meet, an order's offcuts stay seen, a start beside
// another desktop's write changes nothing and waits for nobody, and what a
// desktop login may not do at a start is logged once, in Russian.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/catalogues/catalogue_store.h"
#include "app/core/catalogues/rubric.h"
#include "app/core/catalogues/rubric_edits.h"
#include "app/core/database/held_order_write.h"
#include "app/core/database/login_set_ups.h"
#include "app/core/orders/desktop_process.h"
#include "app/core/orders/desktop_signals.h"
#include "app/core/orders/order_operations_fixture.h"
#include "odbc/quoted_identifier.h"
#include "support/catalogue_reads.h"

namespace qz::Tavrin::testing {
namespace {

using namespace std::chrono_literals;
using StartClock = std::chrono::steady_clock;

std::string setUpName(const ::testing::TestParamInfo<LoginSetUp>& info) { return info.param.name; }

class DesktopLoginsTest : public OrderOperationsTest<PostgresBackend>,
                          public ::testing::WithParamInterface<LoginSetUp> {
protected:
    void SetUp() override {
        OrderOperationsTest<PostgresBackend>::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        logins.emplace(GetParam(), backend.database);
    }

    void TearDown() override {
        OrderOperationsTest<PostgresBackend>::TearDown();
        // Roles belong to the cluster: gone once nothing of the test's
        // database is theirs any more.
        logins.reset();
    }

    static std::wstring wide(const std::string& text) { return tools::toWide(text); }
    static std::string owner() { return ShopLogins::owner(); }

    std::string loginOf(int desktop) const { return logins->loginOf(desktop); }
    void grantDesktopLogins() { logins->grantDesktopLogins(*connection); }
    void makeLaterSchemas() { logins->makeLaterSchemas(*connection); }
    std::wstring folderOf(int desktop) const { return logins->folderOf(backend, scratch, desktop); }
    std::shared_ptr<pvn::Order> storedOrder() { return testing::storedOrder(*app); }

    // "schema.table" of every table outside public.
    std::vector<std::wstring> tablesOutsidePublic() {
        return column(
            L"SELECT schemaname || '.' || tablename AS strayTable FROM pg_tables WHERE schemaname NOT IN "
            L"('public', 'pg_catalog', 'information_schema') ORDER BY 1");
    }

    std::optional<ShopLogins> logins;
};

// --- Keys

constexpr int savesPerDesktop = 6;

// One desktop's new orders, materials and «Листы» folders, one of each in
// turn: "ok", then a line "<table> <key> <name>" for each one stored, or
// "E <text>" for what the user would read instead.
std::string saveNewRecords(ApplicationData& app, const std::string& mark) {
    std::ostringstream report;
    report << "ok";
    OrderOperations operations(app);
    const CatalogueDatabase catalogue{app.getDataConnection(), app.getValueRegistry()};
    const auto folders = loadRubricRoot(app.getDataConnection(), L"sheets", L"Листы");
    for (int i = 1; i <= savesPerDesktop; ++i) {
        const std::string name = mark + "-" + std::to_string(i);
        try {
            operations.newOrder();
            app.getCurrentOrder()->label = tools::toWide(name);
            operations.saveOrder();
            report << "\nOrders " << app.getCurrentOrder()->getId() << " " << name;
            auto material = pvn::testing::material(tools::toWide(name));
            KnownRecordRow known;
            saveCatalogueRecord<pvn::MaterialClass>(catalogue, material, &known);
            report << "\nMaterial " << material->getId() << " " << name;
            const auto folder = addRubric(app.getDataConnection(), folders, folders, tools::toWide(name));
            report << "\nRubric " << folder->getId() << " " << name;
        } catch (const std::exception& error) {
            report << "\nE " << error.what();
        }
    }
    return report.str();
}

using KeysOfTwoDesktopsTest = DesktopLoginsTest;

// Desktop A starts before the set-up's schemas are made, desktop B after;
// then both save at the same moment.
TEST_P(KeysOfTwoDesktopsTest, TwoDesktopsSavingAtOnceStoreEachRecordUnderAKeyOfItsOwn) {
    storedOrder();
    grantDesktopLogins();

    const Signals signals(scratch);
    DesktopProcesses desktops;
    const auto startDesktop = [&](int desktop) {
        desktops.start([folder = folderOf(desktop), desktop, signals] {
            ApplicationData app;
            app.openDatabase(folder);
            signals.markReady(desktop);
            signals.waitGo();
            return saveNewRecords(app, desktop == 0 ? "A" : "B");
        });
    };
    startDesktop(0);
    signals.waitReady(1);
    makeLaterSchemas();
    startDesktop(1);
    signals.waitReady(2);
    signals.go();

    std::map<std::string, std::map<std::int32_t, std::string>> stored;  // by table, key: the name told
    for (const DesktopOutcome& outcome : desktops.wait(180s)) {
        ASSERT_EQ(outcome.status, 0) << outcome.report;
        std::istringstream lines(outcome.report);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("E ", 0) == 0) ADD_FAILURE() << "the user read: " << line.substr(2);
            std::istringstream fields(line);
            std::string table, name;
            std::int32_t key = 0;
            if (!(fields >> table >> key >> name)) continue;
            const bool fresh = stored[table].emplace(key, name).second;
            EXPECT_TRUE(fresh) << table << " key " << key << " handed out twice";
        }
    }
    const std::map<std::string, std::wstring> nameColumns = {
        {"Orders", L"label"}, {"Material", L"name"}, {"Rubric", L"name"}};
    for (const auto& [table, told] : stored) {
        EXPECT_EQ(told.size(), 2u * savesPerDesktop) << table;
        for (const auto& [key, name] : told)
            EXPECT_EQ(column(L"SELECT " + nameColumns.at(table) + L" FROM public." + wide(table) + L" WHERE id = " +
                             std::to_wstring(key)),
                      std::vector<std::wstring>{wide(name)})
                << table << " " << key;
    }
    EXPECT_EQ(stored.size(), nameColumns.size());
    // Nothing was made beside the data.
    std::vector<std::wstring> strays;
    if (GetParam().strayTables) strays = {wide(owner()) + L".id", wide(owner()) + L".offcutsheetsoforder"};
    EXPECT_EQ(tablesOutsidePublic(), strays);
}

INSTANTIATE_TEST_SUITE_P(SetUps, KeysOfTwoDesktopsTest,
                         ::testing::Values(loginsWithSchemas, ownerSchemaLater, strayTablesLeft,
                                           pathOfTheirOwnSchemaAlone), setUpName);

// --- Offcuts

using OffcutsOnTheOtherDesktopTest = DesktopLoginsTest;

TEST_P(OffcutsOnTheOtherDesktopTest, AnOrderInProductionOpensWithItsOffcutsAndGoesBackWithoutLeavingThem) {
    prepare(21, 3);
    operations->changeOrderState(pvn::inProduction);
    const std::int32_t key = app->getCurrentOrder()->getId();
    const std::size_t offcuts = app->getCurrentOrder()->offcutSheets.size();
    ASSERT_GT(offcuts, 0u);
    ASSERT_EQ(offcutsInDatabase(), static_cast<int>(offcuts));
    grantDesktopLogins();
    makeLaterSchemas();

    ApplicationData other;
    other.openDatabase(folderOf(1));
    OrderOperations onOther(other);
    onOther.openOrder(key);
    EXPECT_EQ(other.getCurrentOrder()->offcutSheets.size(), offcuts);

    onOther.changeOrderState(pvn::waiting);
    EXPECT_EQ(offcutsInDatabase(), 0);
    EXPECT_EQ(column(L"SELECT COUNT(*) FROM public.offcutSheetsOfOrder"), std::vector<std::wstring>{L"0"});
    EXPECT_EQ(stockInDatabase(), 21);
    // Into production again: its offcuts once, not twice.
    onOther.changeOrderState(pvn::inProduction);
    EXPECT_EQ(offcutsInDatabase(), static_cast<int>(offcuts));
    EXPECT_EQ(stockInDatabase(), 18);
    onOther.openOrder(key);
    EXPECT_EQ(other.getCurrentOrder()->offcutSheets.size(), offcuts);
    if (GetParam().strayTables) {
        // Left where they are, as empty as they were.
        const std::wstring schema = odbc::quotedIdentifier(wide(owner()));
        for (const wchar_t* table : {L".offcutSheetsOfOrder", L".Id"})
            EXPECT_EQ(column(L"SELECT COUNT(*) FROM " + schema + table), std::vector<std::wstring>{L"0"}) << table;
    }
}

INSTANTIATE_TEST_SUITE_P(SetUps, OffcutsOnTheOtherDesktopTest,
                         ::testing::Values(loginsWithSchemas, ownerSchemaLater, strayTablesLeft), setUpName);

// --- A start beside a write

using StartBesideAWriteUnderEachLoginTest = DesktopLoginsTest;

constexpr auto otherWriteHold = 12s;

// Another desktop's write holds an order's row for up to 12 s; a start under
// the set-up's login neither waits for it nor asks to create or change
// anything. A start that waited would end with the write or with its lock
// limit; one that does not ends in a fraction of a second in a release build
// (bench/run_start_beside_write_bench.sh), a few seconds at most under the
// sanitizers on a busy machine.
TEST_P(StartBesideAWriteUnderEachLoginTest, AStartBesideAnotherDesktopsWriteEndsAtOnceAndChangesNothing) {
    const auto order = storedOrder();
    grantDesktopLogins();
    makeLaterSchemas();
    const std::wstring folder = folderOf(0);

    HeldOrderWrite write(*connection, order->getId(), otherWriteHold);

    const LogWatch log;
    const auto begun = StartClock::now();
    std::string failure;
    try {
        ApplicationData desktop;
        desktop.openDatabase(folder);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(StartClock::now() - begun);
    write.release();

    std::cout << GetParam().name << ": a start beside a 12 s write took " << took.count() << " ms" << std::endl;
    RecordProperty("startMilliseconds", static_cast<int>(took.count()));
    EXPECT_EQ(failure, "");
    EXPECT_LT(took, otherWriteHold / 2);
    for (const std::wstring& line : structureChanges(log)) ADD_FAILURE() << tools::toNarrow(line);
    for (const std::wstring& line : messageLines(log))
        EXPECT_EQ(line.find(L"ERROR"), std::wstring::npos) << tools::toNarrow(line);
}

INSTANTIATE_TEST_SUITE_P(SetUps, StartBesideAWriteUnderEachLoginTest,
                         ::testing::ValuesIn(everyLoginSetUp), setUpName);

// --- What a desktop login may not do

using DesktopLoginRefusalsTest = DesktopLoginsTest;

const std::wstring ownerAdvice = L" Запустите программу один раз от имени владельца таблиц.";

// The lines of the log that tell of something not done for want of the
// login's right, and those that carry the driver's words (UTF-8, as a
// failure shows them).
std::vector<std::string> refusalLines(const LogWatch& log) {
    std::vector<std::string> lines;
    for (const std::wstring& line : messageLines(log))
        if (line.find(ownerAdvice) != std::wstring::npos || line.find(L"ERROR") != std::wstring::npos)
            lines.push_back(tools::toNarrow(line));
    return lines;
}

// Each case: what the owner's update left undone (or nothing), then the
// desktop login's start, then the owner's start, then the desktop's again.
TEST_P(DesktopLoginRefusalsTest, AStartLogsOneRussianLineForEachStepItMayNotMakeAndOpensTheDatabase) {
    operations.reset();
    grantDesktopLogins();
    makeLaterSchemas();
    struct Case {
        const char* what;
        std::function<void()> undo;  // on the owner's connection
        std::wstring line;           // logged by the desktop's start; empty: none
    };
    const Case cases[] = {
        {"nothing to upgrade", [] {}, L""},
        {"the sheets' label column missing (the sixth upgrade)",
         [&] { run(L"ALTER TABLE Sheet DROP COLUMN label"); },
         L"Обновление #6 структуры БД не выполнено: у пользователя базы данных нет права изменять таблицы."},
        {"the link indexes missing (the tenth upgrade)", [&] { ASSERT_GT(dropLinkIndexes(*connection), 0u); },
         L"Обновление #10 структуры БД не выполнено: у пользователя базы данных нет права изменять таблицы."},
        {"a table of the orders missing (the creation)", [&] { run(L"DROP TABLE partsOfOrder CASCADE"); },
         L"Структура БД не создана: у пользователя базы данных нет права создавать таблицы."},
        {"the key table missing", [&] { run(L"DROP TABLE Id"); },
         L"Таблица первичных ключей не создана: у пользователя базы данных нет права создавать таблицы."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app.reset();
        c.undo();
        std::vector<std::string> expected;
        if (!c.line.empty()) expected.push_back(tools::toNarrow(c.line + ownerAdvice));
        {
            const LogWatch log;
            ApplicationData desktop;
            EXPECT_NO_THROW(desktop.openDatabase(folderOf(0)));
            EXPECT_TRUE(desktop.isDatabaseOpen());
            EXPECT_EQ(refusalLines(log), expected);
        }
        // The owner's start makes what was missing; the desktop's next start
        // is refused nothing, and it draws keys and saves.
        start();
        const LogWatch log;
        ApplicationData desktop;
        ASSERT_NO_THROW(desktop.openDatabase(folderOf(0)));
        EXPECT_EQ(refusalLines(log), std::vector<std::string>());
        OrderOperations orders(desktop);
        desktop.getCurrentOrder()->label = L"З-после";
        EXPECT_NO_THROW(orders.saveOrder());
    }
}

INSTANTIATE_TEST_SUITE_P(SetUps, DesktopLoginRefusalsTest, ::testing::Values(grantedLogins, loginsWithSchemas),
                         setUpName);

}  // namespace
}  // namespace qz::Tavrin::testing
