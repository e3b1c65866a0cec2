// Deleting orders and catalogue records, and saves that fail half-way, on
// every backend: what the database refuses leaves it as it was.
#include "graph_compare.h"
#include "model_database.h"
#include "odbc/concurrent_write.h"
#include "odbc/odbc_error.h"
#include "odbc/transaction.h"
#include "odbc_persistence/row_errors.h"
#include "pvn/sheet_balance.h"

namespace qz::odbc_persistence::testing {
namespace {

template <class Backend>
class DeleteTest : public ModelDatabaseTest<Backend> {};
TYPED_TEST_SUITE(DeleteTest, Backends, BackendNames);

TYPED_TEST(DeleteTest, OrderInMemoryIsRefusedAndDeletedOnceReleased) {
    FullOrder saved = this->savedOrder();
    const std::int32_t key = saved.order->getId();
    const auto before = this->tableRows();
    try {
        this->template remove<pvn::OrderClass>(key);
        FAIL() << "deleted";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("Объект класса [Order] используется в данный момент"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(this->tableRows(), before);

    saved.order.reset();
    this->template remove<pvn::OrderClass>(key);
    auto after = this->tableRows();
    // What the order owned goes with it ...
    for (const wchar_t* table :
         {L"Orders", L"itemsOfOrder", L"partsOfOrder", L"tasksOfOrder", L"offcutSheetsOfOrder",
          L"OrderTask", L"partsOfOrderTask", L"PartBatchScheme", L"patternsOfOrderTask", L"Pattern", L"PatternNode",
          L"CutOperation", L"TrimOperation", L"SubstitutionSet", L"substitutionsOfSubstitutionSet",
          L"SheetBalance", L"SheetBatchScheme"}) {
        EXPECT_GT(before.at(tools::toUpper(table)), 0) << tools::toNarrow(table);
        EXPECT_EQ(after.at(tools::toUpper(table)), 0) << tools::toNarrow(table);
        after.erase(tools::toUpper(table));
    }
    // ... independent and shared records stay, and so does everything else.
    for (const auto& [table, rows] : after)
        EXPECT_EQ(rows, before.at(table)) << tools::toNarrow(table);
    EXPECT_GT(after.at(L"MATERIAL"), 0);
    EXPECT_GT(after.at(L"PARTSCHEME"), 0);
    EXPECT_GT(after.at(L"SHEET"), 0);
}

TYPED_TEST(DeleteTest, ProductInUseIsRefusedByTheDatabase) {
    FullOrder saved = this->savedOrder();
    const std::int32_t key = saved.catalogue.items[0]->getId();
    // Independent records in memory are never deleted through an owner.
    const auto hinge = saved.catalogue.materials[0];
    saved = FullOrder();  // the product is in memory no more
    const auto before = this->tableRows();
    EXPECT_THROW(this->template remove<pvn::ItemClass>(key), odbc::odbc_error);
    EXPECT_EQ(this->tableRows(), before);

    // A product nothing uses goes with its lines, flag or not: it is the root.
    auto spare = pvn::testing::item(L"Тумба");
    spare->productionScheme.materials.push_back(pvn::testing::materialLine(hinge, 2));
    this->template save<pvn::ItemClass>(spare);
    const std::int32_t spareKey = spare->getId();
    spare.reset();
    EXPECT_EQ(this->rowsOf(L"materialsOfItem"), before.at(L"MATERIALSOFITEM") + 1);
    this->template remove<pvn::ItemClass>(spareKey);
    EXPECT_EQ(this->tableRows(), before);
}

// A root that another connection deleted since the caller read its key is
// refused as deleted, not as a damaged graph; noted beside a root that is
// there, the whole deletion is refused and its transaction leaves all rows.
TYPED_TEST(DeleteTest, ARootWhoseRowIsGoneIsRefusedAsDeletedAndNothingGoes) {
    FullOrder saved = this->savedOrder();
    const std::int32_t key = saved.order->getId();
    saved.order.reset();
    const auto before = this->tableRows();
    {
        odbc::Transaction transaction(*this->connection);
        DeleteODBCSerializer serializer(*this->connection, this->live, nullptr);
        runSerializer(meta::SPClass<pvn::OrderClass>::instance(), serializer, key);
        runSerializer(meta::SPClass<pvn::OrderClass>::instance(), serializer, 4711);
        EXPECT_THROW(serializer.executeDeletes(), row_deleted_error);
    }
    EXPECT_EQ(this->tableRows(), before);

    this->template remove<pvn::OrderClass>(key);
    EXPECT_THROW(this->template remove<pvn::OrderClass>(key), row_deleted_error);
    EXPECT_EQ(this->rowsOf(L"Orders"), before.at(L"ORDERS") - 1);
}

// A row the deletion reaches through a link that leads nowhere (only a link
// no key of the database guards can): the deletion is refused in the
// program's words, not by an internal check, and nothing goes.
TYPED_TEST(DeleteTest, ALinkToARowThatIsGoneRefusesTheDeletionAsAConcurrentChangeAndNothingGoes) {
    const auto tool = cutting::testing::machine(0.004);
    this->template save<cutting::ToolClass>(tool);
    auto stock = std::make_shared<pvn::SheetBalance>();
    stock->sheetBatch = std::make_shared<cutting::SheetBatchScheme>(cutting::testing::format(tool, 2.0, 1.5), 7);
    this->template save<pvn::SheetBalanceClass>(stock);
    const std::int32_t key = stock->getId();
    const std::wstring batch = std::to_wstring(stock->sheetBatch->getId());
    stock.reset();
    {
        // The database's keys set aside for one statement, on a connection of its own.
        const auto unguarded = this->openConnection(true);
        this->run(*unguarded, std::string(TypeParam::name) == "SQLite" ? L"PRAGMA foreign_keys = OFF"
                                                                       : L"SET session_replication_role = replica");
        this->run(*unguarded, L"DELETE FROM SheetBatchScheme WHERE id = " + batch);
    }
    const auto before = this->tableRows();
    EXPECT_THROW(this->template remove<pvn::SheetBalanceClass>(key), odbc::concurrent_change_error);
    EXPECT_EQ(this->tableRows(), before);
}

// A statement refused in the middle of a save: the rows written before it
// go back with the transaction, and the next save starts cleanly.
TYPED_TEST(DeleteTest, SaveFailingHalfWayLeavesTheDatabaseUnchanged) {
    FullOrder saved = this->savedOrder();
    this->run(L"CREATE UNIQUE INDEX oneLinePerQuantity ON itemsOfOrder (quantity)");
    const auto before = this->tableRows();
    const auto labels = this->column(L"SELECT label FROM Orders");

    // The order's new line breaks the index; other new rows go in before it.
    auto& order = *saved.order;
    order.label = L"Изменён";
    auto& task = *order.tasks.at(order.parts[0].material);
    task.patterns.emplace_back(
        pvn::testing::rowsPattern(saved.sheets, {{order.parts[0].partScheme, 2}}), 1);
    pvn::testing::addLine(saved.order, saved.catalogue.items[1], order.items[0].quantity);
    const LogWatch log;
    EXPECT_THROW(this->template save<pvn::OrderClass>(saved.order), odbc::odbc_error);
    EXPECT_GT(statementsStartingWith(log, L"INSERT").size(), 1u);
    EXPECT_EQ(this->tableRows(), before);
    EXPECT_EQ(this->column(L"SELECT label FROM Orders"), labels);

    order.items.back().quantity = 7;
    this->template save<pvn::OrderClass>(saved.order);
    auto loaded = this->template load<pvn::OrderClass>(
        order.getId(), std::make_shared<persistence::WeakControlledValueRegistry>());
    const auto differences =
        compareGraphs(meta::SPClass<pvn::OrderClass>::instance(), &saved.order,
                      &loaded);
    EXPECT_TRUE(differences.empty()) << tools::toNarrow(differences.front());
}

}  // namespace
}  // namespace qz::odbc_persistence::testing
