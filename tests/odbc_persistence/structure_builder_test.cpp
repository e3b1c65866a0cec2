#include "odbc_persistence/structure_builder.h"

#include <algorithm>
#include <set>

#include "backend.h"
#include "cutting/cutting_classes.h"
#include "expected_schemas.h"
#include "fixtures.h"
#include "odbc/driver_info.h"
#include "pvn/pvn_classes.h"
#include "schema_dump.h"
#include "support/catalogue_reads.h"

namespace qz::odbc_persistence::testing {
namespace {

// Lines of the statement log that start with the text.
int countStatements(const LogWatch& log, const std::wstring& start) {
    const auto lines = log.statementLines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::wstring& l) {
        return l.rfind(L"getBoundText() = " + start, 0) == 0;
    }));
}

int foreignKeyCount(const Schema& schema) {
    int count = 0;
    for (const auto& [table, text] : schema) {
        const auto at = text.find(L"FK(");
        if (at != std::wstring::npos)
            count += 1 + static_cast<int>(std::count(text.begin() + at, text.end(), L','));
    }
    return count;
}

template <class Backend>
class StructureBuilderTest : public DatabaseTest<Backend> {
protected:
    void SetUp() override {
        DatabaseTest<Backend>::SetUp();
        configureFixtureMapping();
    }

    // Builds the fixture model's tables and commits.
    void buildFixture() {
        ODBCStructureBuilder builder(*this->connection);
        builder.addClass(OrderClass::instance());
        builder.addClass(NoteClass::instance());
        builder.addClass(BoardClass::instance());
        builder.buildAll();
        this->connection->commit();
    }

    // The production model's tables with the program's table name for orders.
    void buildWholeModel(const std::vector<const meta::IAggregateClass*>& listed) {
        pvn::registerClasses();
        Mapper::instance().setName(MappingPath(pvn::OrderClass::instance()), L"Orders");
        ODBCStructureBuilder builder(*this->connection);
        for (const meta::IAggregateClass* descriptor : listed) builder.addClass(*descriptor);
        builder.buildAll();
        this->connection->commit();
        EXPECT_EQ(dumpSchema(*this->connection), wholeModelSchema());
        EXPECT_EQ(odbc::testing::unindexedForeignKeys(*this->connection), std::set<std::wstring>());
    }

    bool foreignKeysInCreate() const {
        return odbc::getDbmsName(*this->connection).rfind(L"SQLite", 0) == 0;
    }
};
TYPED_TEST_SUITE(StructureBuilderTest, Backends, BackendNames);

TYPED_TEST(StructureBuilderTest, FixtureModelGivesTheTablesOfTheRules) {
    const LogWatch log;
    this->buildFixture();
    EXPECT_EQ(dumpSchema(*this->connection), fixtureSchema());
    // Material is reached five times and Orders refers to itself: each table
    // is created once.
    EXPECT_EQ(countStatements(log, L"CREATE TABLE"), static_cast<int>(fixtureSchema().size()));
    EXPECT_EQ(countStatements(log, L"CREATE TABLE Material "), 1);
    EXPECT_EQ(countStatements(log, L"CREATE TABLE Orders "), 1);
    EXPECT_EQ(countStatements(log, L"ALTER TABLE"),
              this->foreignKeysInCreate() ? 0 : foreignKeyCount(fixtureSchema()));
}

TYPED_TEST(StructureBuilderTest, CuttingModelGivesTheTablesOfTheRules) {
    cutting::registerClasses();
    ODBCStructureBuilder builder(*this->connection);
    builder.addClass(cutting::TaskClass::instance());
    builder.addClass(cutting::PatternClass::instance());
    builder.addClass(cutting::SheetBatchSchemeClass::instance());
    // Reached from the pattern already: neither built nor walked again.
    builder.addClass(cutting::ToolClass::instance());
    builder.buildAll();
    this->connection->commit();
    EXPECT_EQ(dumpSchema(*this->connection), cuttingSchema());
}

// The classes and the table name the program gives the builder.
TYPED_TEST(StructureBuilderTest, WholeModelGivesTheTablesOfTheRules) {
    this->buildWholeModel({&pvn::SubstitutionClass::instance(), &pvn::MaterialClass::instance(),
                           &pvn::PartProductionSchemeClass::instance(),
                           &pvn::SheetBalanceClass::instance(), &pvn::ItemClass::instance(),
                           &pvn::OrderClass::instance()});
}

// The order alone reaches every class of the model; all foreign keys follow
// the last table.
TYPED_TEST(StructureBuilderTest, OrderAloneReachesTheWholeModel) {
    const LogWatch log;
    this->buildWholeModel({&pvn::OrderClass::instance()});
    const auto lines = log.statementLines();
    const auto isCreate = [](const std::wstring& l) {
        return l.rfind(L"getBoundText() = CREATE TABLE", 0) == 0;
    };
    const auto isAlter = [](const std::wstring& l) {
        return l.rfind(L"getBoundText() = ALTER TABLE", 0) == 0;
    };
    const auto afterLastCreate = std::find_if(lines.rbegin(), lines.rend(), isCreate).base();
    EXPECT_EQ(std::count_if(lines.begin(), afterLastCreate, isAlter), 0);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), isAlter) > 0, !this->foreignKeysInCreate());
}

// What a database made before the link indexes lacks is read from the
// catalogue: a column that leads another index needs none of its own.
TYPED_TEST(StructureBuilderTest, MissingLinkIndexesAreThoseNoIndexLeads) {
    this->buildFixture();
    EXPECT_EQ(odbc::testing::unindexedForeignKeys(*this->connection), std::set<std::wstring>());
    ODBCStructureBuilder builder(*this->connection);
    builder.addClass(OrderClass::instance());
    EXPECT_TRUE(builder.missingLinkIndexes().empty());

    // The first three link indexes, by table.
    std::vector<std::pair<std::wstring, odbc::Recordset::LinkIndex>> dropped;
    for (const auto& [key, table] : builder.getTables())
        for (const auto& index : table->getLinkIndexes())
            if (dropped.size() < 3) {
                this->run(L"DROP INDEX " + index.name);
                dropped.emplace_back(table->getTableName(), index);
            }
    ASSERT_EQ(dropped.size(), 3u);
    // One column leads an index of two columns, another is its second column.
    this->run(L"CREATE INDEX led ON " + dropped[0].first + L" (" + dropped[0].second.column + L", id)");
    this->run(L"CREATE INDEX follows ON " + dropped[1].first + L" (id, " + dropped[1].second.column + L")");
    EXPECT_EQ(builder.missingLinkIndexes(),
              (std::vector<std::wstring>{dropped[1].second.createText, dropped[2].second.createText}));
    EXPECT_EQ(odbc::testing::unindexedForeignKeys(*this->connection).size(), 2u);
    this->connection->commit();
}

TYPED_TEST(StructureBuilderTest, SecondBuildLeavesTheDatabaseIntact) {
    this->buildFixture();
    this->run(L"INSERT INTO Material (id, name) VALUES (7, 'Дуб')");
    const Schema before = dumpSchema(*this->connection);

    const LogWatch log;
    this->buildFixture();
    EXPECT_EQ(countStatements(log, L"CREATE"), 0);
    EXPECT_EQ(countStatements(log, L"ALTER"), 0);
    EXPECT_EQ(dumpSchema(*this->connection), before);
    EXPECT_EQ(this->countRows(*this->connection, L"Material"), 1);
}

// The caller's transaction holds work of its own when the build finds some
// tables there already; none of it may be lost.
TYPED_TEST(StructureBuilderTest, MissingTablesAreAddedInsideTheCallersTransaction) {
    {
        ODBCStructureBuilder builder(*this->connection);
        builder.addClass(MaterialClass::instance());
        builder.buildAll();
        this->connection->commit();
    }
    Statement insert(*this->connection);
    insert.setText(L"INSERT INTO Material (id, name) VALUES (7, 'Дуб')");
    insert.execute(true);
    this->buildFixture();  // commits the insert with the new tables

    auto other = this->openConnection();
    EXPECT_EQ(this->countRows(*other, L"Material"), 1);
    EXPECT_EQ(dumpSchema(*other), fixtureSchema());
}

TYPED_TEST(StructureBuilderTest, UnmappableClassesStopTheBuildBeforeAnyStatement) {
    struct Case {
        const char* what;
        const meta::IAggregateClass& listed;
    } cases[] = {
        {"a referenced class with an unknown primitive", GaugeHolderClass::instance()},
        {"two columns of one name", TwinClass::instance()},
        {"a collection in a collection's element", ShelfClass::instance()},
    };
    for (const Case& c : cases) {
        ODBCStructureBuilder builder(*this->connection);
        builder.addClass(MaterialClass::instance());
        builder.addClass(c.listed);
        EXPECT_THROW(builder.buildAll(), std::logic_error) << c.what;
        EXPECT_TRUE(odbc::getTableNames(*this->connection).empty()) << c.what;
    }
}

}  // namespace
}  // namespace qz::odbc_persistence::testing
