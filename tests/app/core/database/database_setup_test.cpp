// Opening the program's database: a new one created whole, a current one
// left as it is, an old one brought up to date, a broken one refused.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/core/catalogues/rubric.h"
#include "app/core/catalogues/rubric_edits.h"
#include "app/core/database/app_database_fixture.h"
#include "app/core/database/fatal_database_error.h"
#include "support/catalogue_reads.h"

namespace qz::Tavrin::testing {
namespace {

using pvn::Item;
using pvn::Material;

template <class Backend>
class DatabaseSetupTest : public AppDatabaseTest<Backend> {
protected:
    // A catalogue record of each kind that lies in a folder, and an order.
    void saveCatalogue() {
        auto tool = cutting::testing::machine(0.004);
        auto board = pvn::testing::material(L"ЛДСП Дуб");
        board->externalLabel = L"EXT-1";
        auto hinge = pvn::testing::material(L"Петля", true, Material::hardwareClass);
        auto body = pvn::testing::substitution(L"Корпус");
        auto side = pvn::testing::catalogPart(L"Б-1", body);
        auto wardrobe = pvn::testing::item(L"Шкаф");
        wardrobe->productionScheme.parts.push_back(pvn::testing::partLine(side, 2));
        auto stock = std::make_shared<pvn::SheetBalance>();
        stock->material = board;
        stock->sheetBatch = std::make_shared<cutting::SheetBatchScheme>(
            cutting::testing::format(tool, 2.0, 1.5), 7);
        this->template save<cutting::ToolClass>(tool);
        this->template save<pvn::SubstitutionClass>(body);
        this->template save<pvn::MaterialClass>(board);
        this->template save<pvn::MaterialClass>(hinge);
        this->template save<pvn::PartProductionSchemeClass>(side);
        this->template save<pvn::ItemClass>(wardrobe);
        this->template save<pvn::SheetBalanceClass>(stock);
        auto order = pvn::testing::order();
        order->label = L"З-1";
        pvn::testing::addLine(order, wardrobe, 2);
        this->template save<pvn::OrderClass>(order);
    }

    std::map<std::wstring, int> allRows() {
        std::map<std::wstring, int> counts;
        for (const std::wstring& table : this->tables()) counts[table] = this->rows(table);
        return counts;
    }

    // What the tenth upgrade adds: the indexes that the link columns lead,
    // as the catalogue lists both.
    void dropLinkIndexes() {
        ASSERT_GT(odbc::testing::dropLinkIndexes(*this->connection), 0u);
        ASSERT_EQ(unindexedForeignKeys(*this->connection), foreignKeyColumns(*this->connection));
        this->connection->commit();
    }

    // Every column with a foreign key leads an index.
    void expectLinkIndexes() {
        EXPECT_FALSE(foreignKeyColumns(*this->connection).empty());
        EXPECT_EQ(unindexedForeignKeys(*this->connection), std::set<std::wstring>());
        this->connection->commit();
    }

    // The columns and tables that the upgrades add, taken away again (the
    // orders' change count aside).
    void makeOldestSchema() {
        dropLinkIndexes();
        for (const wchar_t* table : {L"offcutSheetsOfOrder", L"rubricsOfRubric", L"Rubric"})
            this->run(std::wstring(L"DROP TABLE ") + table);
        const std::pair<const wchar_t*, const wchar_t*> added[] = {
            {L"Tool", L"maxCutLength"},     {L"Material", L"externalLabel"},
            {L"Item", L"rubricId"},         {L"Material", L"rubricId"},
            {L"PartProductionScheme", L"rubricId"}, {L"SheetScheme", L"rubricId"},
            {L"Material", L"texture"},      {L"Material", L"offcutMode"},
            {L"Material", L"minOffcutWidth"}, {L"Material", L"minOffcutHeight"},
            {L"Sheet", L"label"},
            {L"Material", L"changeCount"},  {L"Item", L"changeCount"},
            {L"PartProductionScheme", L"changeCount"}, {L"SheetBalance", L"changeCount"},
            {L"Tool", L"changeCount"}};
        for (const auto& [table, column] : added)
            this->run(std::wstring(L"ALTER TABLE ") + table + L" DROP COLUMN " + column);
        // SQLite holds no text to its column's width.
        if (!this->onSqlite())
            for (const wchar_t* table : {L"Item", L"Material"})
                this->run(std::wstring(L"ALTER TABLE ") + table +
                          L" ALTER COLUMN name TYPE varchar(63)");
    }

    // The key of the catalogue's root folder.
    std::wstring rootKey(const std::wstring& catalogue) {
        const auto keys = this->column(L"SELECT id FROM Rubric WHERE root = '" + catalogue + L"'");
        EXPECT_EQ(keys.size(), 1u) << "roots of " << tools::toNarrow(catalogue);
        return keys.empty() ? std::wstring() : keys[0];
    }
};

TYPED_TEST_SUITE(DatabaseSetupTest, Backends, BackendNames);

TYPED_TEST(DatabaseSetupTest, NewDatabaseGetsEveryTableAndLogsEachStep) {
    LogWatch log;
    this->start();

    const auto present = this->tables();
    for (const wchar_t* table :
         {L"SUBSTITUTION", L"MATERIAL", L"PARTPRODUCTIONSCHEME", L"SHEETBALANCE", L"ITEM",
          L"ORDERS", L"RUBRIC", L"RUBRICSOFRUBRIC", L"OFFCUTSHEETSOFORDER", L"ITEMSOFORDER",
          L"TOOL", L"SHEETSCHEME", L"SHEETBATCHSCHEME", L"PATTERN", L"ORDERTASK"})
        EXPECT_TRUE(present.count(table)) << tools::toNarrow(table);
    EXPECT_FALSE(present.count(L"ORDER"));

    std::vector<std::wstring> expected = {L"Создается структура БД...",
                                          L"Создание структуры БД завершено"};
    // Every table, column and index is there already: each upgrade but #7,
    // which runs at every start, finds itself applied.
    for (int number = 1; number <= databaseUpgradeCount; ++number)
        for (const auto& line : upgradeLines(number, number == 7)) expected.push_back(line);
    EXPECT_TRUE(containsInOrder(messageLines(log), expected));
    // The roots are made when a catalogue first asks for them.
    EXPECT_EQ(this->rows(L"Rubric"), 0);
    this->expectLinkIndexes();
}

TYPED_TEST(DatabaseSetupTest, SecondStartChangesNothing) {
    this->start();
    this->saveCatalogue();
    const auto before = this->allRows();

    LogWatch log;
    this->start();
    EXPECT_EQ(this->allRows(), before);
    // The refused steps and the check of the tables left nothing open.
    EXPECT_TRUE(this->anotherDesktopAlters(L"Material"));
    std::vector<std::wstring> expected;
    for (int number = 1; number <= databaseUpgradeCount; ++number)
        for (const auto& line : upgradeLines(number, number == 7)) expected.push_back(line);
    EXPECT_TRUE(containsInOrder(messageLines(log), expected));
    EXPECT_EQ(statementsStartingWith(log, L"CREATE INDEX"), std::vector<std::wstring>());
    const auto order = this->template loadFresh<pvn::OrderClass>(
        std::stoi(this->column(L"SELECT id FROM Orders")[0]));
    EXPECT_EQ(order->label, L"З-1");
    ASSERT_EQ(order->items.size(), 1u);
    EXPECT_EQ(order->items[0].item->name, L"Шкаф");
}

// A database copied without its key file (on PostgreSQL: its key table
// dropped) goes on saving: the new key table starts above the keys in use.
TYPED_TEST(DatabaseSetupTest, LostKeyTableStartsAboveTheKeysInUse) {
    this->start();
    this->saveCatalogue();
    this->app.reset();
    if constexpr (std::is_same_v<TypeParam, SqliteBackend>)
        ASSERT_TRUE(std::filesystem::remove(this->backend.databaseFile.string() + ".keys"));
    else
        this->run(L"DROP TABLE Id");

    const LogWatch log;
    this->start();
    EXPECT_NO_THROW(this->saveCatalogue());
    EXPECT_EQ(this->rows(L"Orders"), 2);
    EXPECT_EQ(this->rows(L"Material"), 4);
    bool said = false;
    for (const std::wstring& line : messageLines(log))
        said = said || line.rfind(L"Последовательность ключей [class qz::pvn::Order] начата с ", 0) == 0;
    EXPECT_TRUE(said);
}

TYPED_TEST(DatabaseSetupTest, OldestSchemaIsUpgradedWithItsRowsKept) {
    this->start();
    this->saveCatalogue();
    const auto before = this->allRows();
    this->app.reset();
    this->makeOldestSchema();

    LogWatch log;
    this->start();

    std::vector<std::wstring> expected;
    for (int number = 1; number <= databaseUpgradeCount; ++number) {
        // #3 finds its table made with the others, #8 the orders' count.
        for (const auto& line : upgradeLines(number, number != 3 && number != 8)) expected.push_back(line);
    }
    EXPECT_TRUE(containsInOrder(messageLines(log), expected));
    // #10: the folders' tables came with their indexes; the others get theirs.
    this->expectLinkIndexes();

    auto after = this->allRows();
    EXPECT_EQ(after.at(L"RUBRIC"), 4);
    // The key table (beside the data on PostgreSQL) gains the folders' sequence.
    for (const auto& [table, count] : before) {
        if (table != L"RUBRIC" && table != L"ID") {
            EXPECT_EQ(after.at(table), count) << tools::toNarrow(table);
        }
    }

    // #4: every catalogue row under the root of its catalogue.
    const std::pair<const wchar_t*, const wchar_t*> filed[] = {
        {L"Item", L"items"}, {L"Material", L"materials"},
        {L"PartProductionScheme", L"parts"}, {L"SheetScheme", L"sheets"}};
    for (const auto& [table, catalogue] : filed) {
        const std::wstring root = this->rootKey(catalogue);
        for (const std::wstring& rubric :
             this->column(std::wstring(L"SELECT rubricId FROM ") + table))
            EXPECT_EQ(rubric, root) << tools::toNarrow(table);
    }
    // The roots' keys and #5's defaults travel as parameters.
    const auto statements = log.statementLines();
    const auto logged = [&](const std::wstring& text) {
        return std::find(statements.begin(), statements.end(), L"getBoundText() = " + text) !=
               statements.end();
    };
    for (const auto& [table, catalogue] : filed)
        EXPECT_TRUE(logged(std::wstring(L"UPDATE ") + table + L" SET rubricId = ?"));
    EXPECT_TRUE(logged(L"UPDATE Material SET texture = ?, offcutMode = ?, minOffcutWidth = ?, "
                       L"minOffcutHeight = ?"));
    const auto names = this->column(L"SELECT name FROM Rubric ORDER BY id");
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Изделия", L"Материалы", L"Детали", L"Листы"}));

    // #5: the material defaults in every row.
    EXPECT_EQ(this->rows(L"Material"), 2);
    EXPECT_EQ(this->column(L"SELECT COUNT(*) FROM Material WHERE texture = 1 AND offcutMode = 0 "
                           L"AND minOffcutWidth = 0.5 AND minOffcutHeight = 0.5")[0],
              L"2");
    const auto board = this->template loadFresh<pvn::MaterialClass>(
        std::stoi(this->column(L"SELECT id FROM Material WHERE name = 'ЛДСП Дуб'")[0]));
    EXPECT_TRUE(board->texture);
    EXPECT_EQ(board->offcutMode, 0);
    EXPECT_DOUBLE_EQ(board->minOffcutWidth, 0.5);
    EXPECT_TRUE(board->externalLabel.empty());

    // No key collisions: the roots took their keys from the key table, and
    // new folders and records take others.
    auto items = loadRubricRoot(this->app->getDataConnection(), L"items", L"Изделия");
    ASSERT_NO_THROW(addRubric(this->app->getDataConnection(), items, items, L"Кухни"));
    EXPECT_EQ(this->rows(L"Rubric"), 5);
    // #9: the change count, empty in the rows from before it.
    EXPECT_EQ(this->column(L"SELECT changeCount FROM Material WHERE id = " + std::to_wstring(board->getId()))[0],
              L"");
    // #7: names of 127 characters fit.
    auto wide = pvn::testing::material(std::wstring(127, L'Ж'));
    ASSERT_NO_THROW(this->template save<pvn::MaterialClass>(wide));
    EXPECT_EQ(this->template loadFresh<pvn::MaterialClass>(wide->getId())->name, wide->name);
    EXPECT_NE(this->column(L"SELECT changeCount FROM Material WHERE id = " + std::to_wstring(wide->getId()))[0],
              L"");
}

// A database of the version before the link indexes gets them at its first
// start in one write, its rows as they were; the next start creates nothing.
TYPED_TEST(DatabaseSetupTest, PreviousVersionGetsTheLinkIndexesOnce) {
    this->start();
    this->saveCatalogue();
    const auto before = this->allRows();
    this->app.reset();
    this->dropLinkIndexes();
    const std::size_t links = foreignKeyColumns(*this->connection).size();
    this->connection->commit();

    const LogWatch log;
    this->start();
    std::vector<std::wstring> expected;
    for (int number = 1; number <= databaseUpgradeCount; ++number)
        for (const auto& line : upgradeLines(number, number == 7 || number == 10)) expected.push_back(line);
    EXPECT_TRUE(containsInOrder(messageLines(log), expected));
    EXPECT_EQ(statementsStartingWith(log, L"CREATE INDEX").size(), links);
    EXPECT_EQ(statementsStartingWith(log, L"ALTER").size(), 0u);
    this->expectLinkIndexes();
    EXPECT_EQ(this->allRows(), before);

    const LogWatch again;
    this->start();
    EXPECT_TRUE(containsInOrder(messageLines(again), {L"Обновление #10 структуры БД уже выполнено"}));
    EXPECT_EQ(statementsStartingWith(again, L"CREATE INDEX"), std::vector<std::wstring>());
    EXPECT_EQ(this->allRows(), before);
}

TYPED_TEST(DatabaseSetupTest, RowsLeftWithoutFolderByAnInterruptedUpgradeAreFiled) {
    this->start();
    this->saveCatalogue();
    this->app.reset();
    this->makeOldestSchema();
    // What a #4 that stopped after its first commit leaves: the columns, no roots.
    for (const wchar_t* table : {L"Item", L"Material", L"PartProductionScheme", L"SheetScheme"})
        this->run(std::wstring(L"ALTER TABLE ") + table + L" ADD rubricId INTEGER");

    LogWatch log;
    this->start();
    const auto lines = messageLines(log);
    EXPECT_TRUE(containsInOrder(lines, upgradeLines(4, false)));
    EXPECT_TRUE(containsInOrder(lines, {L"Записи без папки помещены в корневые папки"}));
    EXPECT_TRUE(this->column(L"SELECT id FROM Item WHERE rubricId IS NULL").empty());
    EXPECT_EQ(this->column(L"SELECT rubricId FROM Material"),
              std::vector<std::wstring>(2, this->rootKey(L"materials")));

    // Nothing left to file: the next start says nothing of it.
    LogWatch again;
    this->start();
    const auto next = messageLines(again);
    EXPECT_FALSE(containsInOrder(next, {L"Записи без папки помещаются в корневые папки..."}));
}

TYPED_TEST(DatabaseSetupTest, DatabaseThatCannotBeUsedIsFatal) {
    // A view stands where the first table belongs: its creation is refused,
    // and the program must not start without its tables.
    this->run(L"CREATE VIEW Substitution AS SELECT 1 AS id");
    try {
        this->start();
        FAIL() << "a database without its tables opened";
    } catch (const fatal_database_error& error) {
        EXPECT_NE(error.getDiagnostics().find(L"Substitution"), std::wstring::npos);
    }
}

TYPED_TEST(DatabaseSetupTest, MissingDataSourceIsFatal) {
    std::filesystem::remove(this->scratch / "Tavrin.dsn");
    ApplicationData data;
    try {
        data.openDatabase(this->folderText());
        FAIL() << "opened without a data source";
    } catch (const fatal_database_error& error) {
        EXPECT_FALSE(error.getDiagnostics().empty());
    }
    EXPECT_FALSE(data.isDatabaseOpen());
    // No empty file left behind for a later set-up of the folder to keep.
    EXPECT_FALSE(std::filesystem::exists(this->scratch / "Tavrin.dsn"));
}

}  // namespace
}  // namespace qz::Tavrin::testing
