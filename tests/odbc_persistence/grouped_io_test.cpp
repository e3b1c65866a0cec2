// A save skips the reads it does not need and a load reads rows in groups:
// the rows that reach the database, and the graph that comes back, stay
// those of a walk that reads one row at a time.
#include <algorithm>

#include "graph_compare.h"
#include "model_database.h"
#include "support/row_dump.h"
#include "odbc/driver_info.h"
#include "odbc/odbc_error.h"
#include "odbc_persistence/dialect.h"
#include "odbc_persistence/structure_builder.h"
#include "odbc_persistence/table_writer.h"
#include "pvn/fixtures.h"
#include "tools/text.h"

namespace qz::odbc_persistence::testing {
namespace {

constexpr int extraParts = 120;
constexpr int extraPatterns = 40;

// Many rows of one table: loose parts, and patterns with their node trees.
void enlarge(FullOrder& made) {
    auto& shelf = *made.catalogue.parts[1];
    for (int i = 0; i < extraParts; ++i) made.order->addPartFromScheme(shelf);
    auto& task = *made.order->tasks.at(made.order->parts[0].material);
    const auto& sideScheme = made.order->parts[0].partScheme;
    for (int i = 0; i < extraPatterns; ++i)
        task.patterns.emplace_back(pvn::testing::rowsPattern(made.sheets, {{sideScheme, 1 + i % 4}}),
                                   100 + i);
}

template <class Backend>
class GroupedIoTest : public ModelDatabaseTest<Backend> {
protected:
    static std::vector<std::wstring> dump(odbc::Connection& on) { return dumpRows(on, false); }

    // The catalogue and the order saved on another database of the same
    // backend, through a serializer of its own.
    std::vector<std::wstring> saveElsewhere(const FullOrder& made) {
        Backend other;
        const fs::path folder = makeScratchFolder() / "elsewhere";
        fs::create_directories(folder);
        other.createDatabase(folder);
        other.writeDsn(folder);
        std::vector<std::wstring> rows;
        // The pool of table recordsets serves one connection at a time.
        Mapper::instance().clearRecordsetPool();
        {
            odbc::Connection connection(odbc::fileDataSourceConnectionString(folder.wstring() + L"/"));
            connection.setAutoCommit(false);
            connection.setTransactionIsolation(SQL_TXN_READ_COMMITTED);
            connection.connect();
            ODBCStructureBuilder builder(connection);
            for (const meta::IAggregateClass* root : tableRoots()) builder.addClass(*root);
            builder.buildAll();
            connection.commit();

            const auto live = std::make_shared<persistence::WeakControlledValueRegistry>();
            const auto saveOne = [&](const auto& descriptor, auto object) {
                odbc::Transaction transaction(connection);
                OutputODBCSerializer serializer(connection, live, nullptr);
                saveValue(descriptor, serializer, &object);
                transaction.commit();
            };
            const Catalogue& catalogue = made.catalogue;
            saveOne(meta::SPClass<cutting::ToolClass>::instance(), catalogue.tool);
            for (const auto& record : catalogue.substitutions)
                saveOne(meta::SPClass<pvn::SubstitutionClass>::instance(), record);
            for (const auto& record : catalogue.materials)
                saveOne(meta::SPClass<pvn::MaterialClass>::instance(), record);
            for (const auto& record : catalogue.parts)
                saveOne(meta::SPClass<pvn::PartProductionSchemeClass>::instance(), record);
            for (const auto& record : catalogue.items) saveOne(meta::SPClass<pvn::ItemClass>::instance(), record);
            saveOne(meta::SPClass<pvn::OrderClass>::instance(), made.order);
            rows = dump(connection);
            Mapper::instance().clearRecordsetPool();
        }
        other.dropDatabase();
        return rows;
    }
};
TYPED_TEST_SUITE(GroupedIoTest, Backends, BackendNames);

// The first save draws every key on the way and so looks for no row; the
// second, on a fresh database, finds every object keyed and looks for each
// row first. Both leave the same rows.
TYPED_TEST(GroupedIoTest, NewObjectsGiveTheRowsOfObjectsLookedForOneByOne) {
    FullOrder made = makeFullOrder();
    enlarge(made);
    const LogWatch log;
    this->saveCatalogue(made.catalogue);
    this->template save<pvn::OrderClass>(made.order);
    EXPECT_TRUE(statementsStartingWith(log, L"SELECT PatternNode.").empty());
    // Many rows to a statement, never more values than every driver binds.
    std::size_t mostRows = 0;
    for (const std::wstring& line : log.statementLines()) {
        EXPECT_LE(std::count(line.begin(), line.end(), L'?'), std::ptrdiff_t(TableWriter::maxValuesPerStatement));
        std::size_t rows = 0;
        for (std::size_t at = line.find(L"), ("); at != std::wstring::npos; at = line.find(L"), (", at + 1)) ++rows;
        mostRows = std::max(mostRows, rows + 1);
    }
    EXPECT_GT(mostRows, 50u);
    const auto rows = this->dump(*this->connection);
    ASSERT_GT(this->rowsOf(L"partsOfOrder"), extraParts);

    const auto elsewhere = this->saveElsewhere(made);
    ASSERT_EQ(rows.size(), elsewhere.size());
    // A change count is drawn from the database's own key sequence: any
    // value, so long as the row has one.
    const auto withoutCount = [](std::wstring row) {
        const auto at = row.find(L" CHANGECOUNT=");
        if (at != std::wstring::npos) row.erase(at, row.find(L' ', at + 1) - at);
        return row;
    };
    for (std::size_t i = 0; i < rows.size(); ++i)
        ASSERT_EQ(withoutCount(rows[i]), withoutCount(elsewhere[i])) << "row " << i;
}

// A row fails in the middle of a statement of many rows, half-way through a
// save: nothing of the save stays.
TYPED_TEST(GroupedIoTest, RowFailingHalfWayLeavesTheDatabaseAsItWas) {
    FullOrder made = this->savedOrder();
    const auto before = this->dump(*this->connection);
    // The pattern lines get quantities 100 and up: the one given the quantity
    // of the line already stored breaks the index half-way through them.
    this->run(L"CREATE UNIQUE INDEX onePatternQuantity ON patternsOfOrderTask (quantity)");
    const auto stored = this->column(L"SELECT quantity FROM patternsOfOrderTask");
    ASSERT_EQ(stored.size(), 1u);
    enlarge(made);
    auto& patterns = made.order->tasks.at(made.order->parts[0].material)->patterns;
    patterns[patterns.size() - extraPatterns / 2].quantity = std::stoi(stored[0]);

    const LogWatch log;
    EXPECT_THROW(this->template save<pvn::OrderClass>(made.order), odbc::odbc_error);
    // The failing row was one of many in its statement.
    const auto lines = statementsStartingWith(log, L"INSERT INTO patternsOfOrderTask ");
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find(L"), ("), std::wstring::npos);
    EXPECT_EQ(this->dump(*this->connection), before);
}

TYPED_TEST(GroupedIoTest, LoadGivesTheSavedGraphWithSharedAndKnownObjects) {
    FullOrder made = makeFullOrder();
    enlarge(made);
    this->saveCatalogue(made.catalogue);
    this->template save<pvn::OrderClass>(made.order);
    const std::int32_t key = made.order->getId();

    {
        const LogWatch log;
        auto loaded = this->template loadFresh<pvn::OrderClass>(key);
        ASSERT_TRUE(loaded);
        const auto differences =
            compareGraphs(meta::SPClass<pvn::OrderClass>::instance(), &made.order, &loaded);
        EXPECT_TRUE(differences.empty()) << tools::toNarrow(differences.front());

        // One format and one machine behind every pattern, as saved.
        const auto& patterns = loaded->tasks.at(loaded->parts[0].material)->patterns;
        ASSERT_EQ(patterns.size(), 1u + extraPatterns);
        int nodes = 0;
        for (const auto& batch : patterns) {
            EXPECT_EQ(batch.pattern->sheetScheme, patterns[0].pattern->sheetScheme);
            EXPECT_EQ(batch.pattern->tool, patterns[0].pattern->tool);
            nodes += countNodes(batch.pattern->rootNode);
        }
        // The trees come a level at a time, not a node at a time.
        const std::size_t nodeQueries = statementsStartingWith(log, L"SELECT PatternNode.").size();
        EXPECT_LT(nodeQueries * 4, static_cast<std::size_t>(nodes));
    }

    // Objects in the registry are linked in, whatever was read ahead.
    const auto registry = std::make_shared<persistence::WeakControlledValueRegistry>();
    registry->add(cutting::SheetSchemeClass::instance().getTypeName(), made.sheets->getId(), made.sheets);
    auto loaded = this->template load<pvn::OrderClass>(key, registry);
    ASSERT_TRUE(loaded);
    ASSERT_NE(loaded, made.order);
    for (const auto& batch : loaded->tasks.at(loaded->parts[0].material)->patterns)
        EXPECT_EQ(batch.pattern->sheetScheme, made.sheets);
}

}  // namespace
}  // namespace qz::odbc_persistence::testing
