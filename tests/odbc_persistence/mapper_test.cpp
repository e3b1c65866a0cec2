/*
 * Checks how the mapper turns class descriptors and field paths into keys, names, flags and table
 * layouts, and how its pool lends recordsets. Layout tests build a recordset for a class or a
 * collection and flatten its columns into strings, so that order, type, nullability and keys are
 * compared in one go. Paths start at a root class and name the fields down to the mapped content;
 * the same path object serves for names, flags and element tables. All tests share one mapper,
 * whose recordsets are tied to the connection of the test that borrowed them.
 */
#include "odbc_persistence/mapper.h"

#include <sqlext.h>

#include <set>

#include "backend.h"
#include "fixtures.h"
#include "odbc_persistence/odbc_serializer.h"
#include "tools/errors.h"

namespace qz::odbc_persistence::testing {
namespace {

// The result refers to the descriptor's own field, so its address can go into a MappingPath
// without a copy to keep alive.
const meta::IField& field(const meta::IAggregateClass& descriptor, const std::wstring& name) {
    return *descriptor.getFields().at(name);
}

// "name TYPE[ NOT NULL][ PK][ >table]" per column, in column order.
std::vector<std::wstring> columnsOf(const odbc::Recordset& recordset) {
    std::vector<std::wstring> result;
    for (int i = 0; i < recordset.getColumnsNumber(); ++i) {
        const odbc::Column& column = *recordset.getColumn(i);
        std::wstring type;
        // Only VARCHAR shows its width. A type outside these five becomes "?", so an unexpected
        // one makes the comparison fail instead of passing unnoticed.
        switch (column.holder->getSqlType()) {
            case SQL_INTEGER:
                type = L"INTEGER";
                break;
            case SQL_SMALLINT:
                type = L"SMALLINT";
                break;
            case SQL_REAL:
                type = L"REAL";
                break;
            case SQL_DOUBLE:
                type = L"DOUBLE";
                break;
            case SQL_VARCHAR:
                type = L"VARCHAR(" + std::to_wstring(column.holder->getColumnSize()) + L")";
                break;
            default:
                type = L"?";
        }
        // A nullable column gets no mark: "parentId INTEGER >Orders" is a nullable foreign key to
        // Orders, while "id INTEGER NOT NULL PK" is a key that takes no nulls.
        result.push_back(column.holder->getName() + L" " + type +
                         (column.nullable ? L"" : L" NOT NULL") +
                         (column.primaryKey ? L" PK" : L"") +
                         (column.foreignKey ? L" >" + column.referencedTable : L""));
    }
    return result;
}

// The serializers' base leaves every visit to the serializers.
static_assert(std::is_abstract_v<IODBCSerializer>);

class MapperTest : public DatabaseTest<SqliteBackend> {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        configureFixtureMapping();
    }
    // Pooled recordsets must not outlive the test's connection.
    void TearDown() override {
        mapper.clearRecordsetPool();
        DatabaseTest::TearDown();
    }
    // The fixture is new for each test, but the mapper is not: a name or flag that one test sets
    // can reach the next, so a test that changes a name puts it back.
    Mapper& mapper = Mapper::instance();
};

TEST_F(MapperTest, PathKeysNameTheRootAndTheFields) {
    const auto& order = OrderClass::instance();
    const auto& scheme = SchemeClass::instance();
    EXPECT_EQ(MappingPath(order).getKey(), L"class qz::odbc_persistence::testing::Order");
    EXPECT_EQ(MappingPath(order, {&field(order, L"items")}).getKey(),
              L"class qz::odbc_persistence::testing::Order/items");
    MappingPath path(order, {&field(order, L"scheme")});
    path.append(field(scheme, L"lines"));
    EXPECT_EQ(path.getKey(), L"class qz::odbc_persistence::testing::Order/scheme/lines");
    const ElementField element(LineClass::instance());
    path.append(element);
    EXPECT_EQ(path.getKey(), L"class qz::odbc_persistence::testing::Order/scheme/lines/value");
    EXPECT_EQ(&path.getEndClass(), &LineClass::instance());
    // Drops "value", then "lines", which leaves Order/scheme, so the end class is that of the
    // scheme again.
    path.removeLast();
    path.removeLast();
    EXPECT_EQ(&path.getEndClass(), &scheme);
    EXPECT_THROW(element.getAddress(nullptr), tools::assertion_failed);
}

// An element table's name is the field's name, "Of" and the class's own name: items of Order gives
// itemsOfOrder even though the class table is called Orders. A path without fields has nothing to
// put in front, hence the empty column name and "OfOrder".
TEST_F(MapperTest, NamesFollowTheRulesAndTheOverride) {
    const auto& order = OrderClass::instance();
    const MappingPath orderPath(order);
    const MappingPath items(order, {&field(order, L"items")});
    const MappingPath material(MaterialClass::instance());
    // Holds a reference to its path, so the paths are named locals that outlive the table of
    // cases.
    struct Case {
        const MappingPath& path;
        int kind;
        const wchar_t* name;
    } cases[] = {
        {orderPath, tableNameKind, L"Orders"},  // the override
        {material, tableNameKind, L"Material"},
        {items, elementTableNameKind, L"itemsOfOrder"},  // never the override
        {items, columnNameKind, L"items"},
        {orderPath, columnNameKind, L""},
        {orderPath, elementTableNameKind, L"OfOrder"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mapper.getName(c.path, c.kind), c.name) << c.path.getKey() << " " << c.kind;
    EXPECT_THROW(mapper.getName(material, 3), tools::assertion_failed);

    // A table renamed after its name was asked for has the new name.
    const MappingPath gauge(GaugeClass::instance());
    // Asking before the rename matters: a name remembered from this call would show up in the
    // check after setName.
    const std::wstring original = mapper.getName(gauge, tableNameKind);
    mapper.setName(gauge, L"Gauges");
    EXPECT_EQ(mapper.getName(gauge, tableNameKind), L"Gauges");
    // Puts the first name back, as later tests use the same mapper.
    mapper.setName(gauge, original);
    EXPECT_EQ(mapper.getName(gauge, tableNameKind), original);
}

TEST_F(MapperTest, FlagsAreOffUntilSetAndUnknownOnesFail) {
    const MappingPath board(BoardClass::instance());
    for (int flag : {0, 1, 2, 3, 4, 5}) EXPECT_FALSE(mapper.getFlag(board, flag));
    EXPECT_THROW(mapper.getFlag(board, 6), tools::assertion_failed);
    const MappingPath gauge(GaugeClass::instance());
    EXPECT_FALSE(mapper.getFlag(gauge, 2));  // an answer given before the flag is set is not kept
    mapper.setFlag(gauge, 2);
    // 7 is accepted although 6 is refused above, so the known flags are no unbroken range.
    mapper.setFlag(gauge, 7);
    EXPECT_TRUE(mapper.getFlag(gauge, 2));
    // Flags are told apart by number and not combined as bits: 7 is 1 + 2 + 4, so a mask would
    // have turned 1 on here.
    EXPECT_FALSE(mapper.getFlag(gauge, 1));
    EXPECT_TRUE(mapper.getFlag(gauge, 7));
    EXPECT_EQ(mapper.getStringWidth(MappingPath(MaterialClass::instance(),
                                                {&field(MaterialClass::instance(), L"name")})),
              127);
}

// Collections such as items, tags and tasks leave no column in the owner's table. A foreign key
// names the overridden table (parentId points to Orders), while subjectId points to no table and
// has the class stored beside it in subjectClass.
TEST_F(MapperTest, ClassTablesHaveTheKeyThenTheContent) {
    struct Case {
        const meta::IClass& descriptor;
        std::wstring table;
        std::vector<std::wstring> columns;
    } cases[] = {
        {IdSupportClass::instance(), L"IdSupport", {L"id INTEGER NOT NULL PK"}},
        // The base's fields first, each group by name, upper case first.
        {BoardClass::instance(),
         L"Board",
         {L"id INTEGER NOT NULL PK", L"Code VARCHAR(127)", L"name VARCHAR(127)",
          L"thickness DOUBLE NOT NULL"}},
        {OrderClass::instance(),
         L"Orders",
         {L"id INTEGER NOT NULL PK", L"archive SMALLINT NOT NULL",
          L"commonSubstitutionSet SMALLINT NOT NULL", L"customer VARCHAR(127)",
          L"label VARCHAR(127)", L"parentId INTEGER >Orders",
          // The record held by value, flattened without prefix.
          L"weight REAL NOT NULL", L"state INTEGER NOT NULL",
          L"substitutionSetId INTEGER >SubstitutionSet"}},
        {NoteClass::instance(),
         L"Note",
         {L"id INTEGER NOT NULL PK", L"subjectId INTEGER", L"subjectClass VARCHAR(63)"}},
    };
    for (const Case& c : cases) {
        const auto table = mapper.buildTable(*connection, c.descriptor);
        EXPECT_EQ(table->getTableName(), c.table);
        EXPECT_EQ(columnsOf(*table), c.columns) << c.table;
    }
}

// After the key and the owner, the columns depend on the element: a record unfolds into its fields
// (count, materialId), a plain value becomes "value", and a reference becomes "valueId" with a
// foreign key.
TEST_F(MapperTest, ElementTablesHaveKeyOwnerAndElementColumns) {
    const auto& order = OrderClass::instance();
    const auto& set = SubstitutionSetClass::instance();
    // Shared by the collections of Order; the last case spells out its owner column because its
    // owner is SubstitutionSet.
    const std::wstring head[] = {L"id INTEGER NOT NULL PK", L"ownerId INTEGER NOT NULL >Orders"};
    struct Case {
        MappingPath path;
        std::wstring table;
        std::vector<std::wstring> columns;
    } cases[] = {
        {MappingPath(order, {&field(order, L"items")}),
         L"itemsOfOrder",
         {head[0], head[1], L"count INTEGER NOT NULL", L"materialId INTEGER >Material"}},
        {MappingPath(order, {&field(order, L"tags")}),
         L"tagsOfOrder",
         {head[0], head[1], L"value VARCHAR(127)"}},
        {MappingPath(order, {&field(order, L"tasks")}),
         L"tasksOfOrder",
         {head[0], head[1], L"firstId INTEGER >Material", L"secondId INTEGER >OrderTask"}},
        {MappingPath(set, {&field(set, L"materials")}),
         L"materialsOfSubstitutionSet",
         {head[0], L"ownerId INTEGER NOT NULL >SubstitutionSet", L"valueId INTEGER >Material"}},
    };
    for (const Case& c : cases) {
        // The cast to a reference throws std::bad_cast when the path does not end at a collection,
        // so a wrong path fails the test.
        const auto& container = dynamic_cast<const meta::IContainerClass&>(c.path.getEndClass());
        const auto table = mapper.buildElementTable(*connection, container, c.path);
        EXPECT_EQ(table->getTableName(), c.table);
        EXPECT_EQ(columnsOf(*table), c.columns) << c.table;
    }
}

TEST_F(MapperTest, ContentThatCannotBeMappedIsRefused) {
    try {
        mapper.buildTable(*connection, GaugeClass::instance());
        FAIL() << "a primitive the mapping does not know";
    } catch (const std::logic_error& e) {
        // rfind with position 0 tests for a prefix; what the message says after the bracket is not
        // compared.
        EXPECT_EQ(std::string(e.what()).rfind("Неизвестный простой тип, [", 0), 0u) << e.what();
    }
    // Both records held by value bring a "count" column.
    EXPECT_THROW(mapper.buildTable(*connection, TwinClass::instance()), std::logic_error);
    // The rows of the inner collection would belong to no class.
    const auto& shelf = ShelfClass::instance();
    const auto& box = BoxClass::instance();
    // Built step by step to reach a collection inside the element of another one: boxes, then the
    // element, then its sizes.
    MappingPath sizes(shelf, {&field(shelf, L"boxes")});
    const ElementField element(box);
    sizes.append(element);
    sizes.append(field(box, L"sizes"));
    EXPECT_THROW(
        mapper.buildElementTable(
            *connection, dynamic_cast<const meta::IContainerClass&>(sizes.getEndClass()), sizes),
        std::logic_error);
}

TEST_F(MapperTest, PoolLendsIdleRecordsetsAndBuildsWhenNoneIsIdle) {
    const auto& task = OrderTaskClass::instance();
    odbc::Recordset* first = nullptr;
    odbc::Recordset* second = nullptr;
    {
        auto a = mapper.borrowRecordset(task, *connection);
        auto b = mapper.borrowRecordset(task, *connection);  // the first is still out
        // Raw pointers, kept only to compare identities later; shared ones would keep the
        // recordsets from going back to the pool.
        first = a.get().get();
        second = b.get().get();
        EXPECT_NE(first, second);
        EXPECT_EQ(a->getTableName(), L"OrderTask");
    }
    {
        auto a = mapper.borrowRecordset(task, *connection);
        auto b = mapper.borrowRecordset(task, *connection);
        // Compared as sets because the order in which the pool lends its idle recordsets does not
        // matter, only that both come back and none is built.
        EXPECT_EQ((std::set<odbc::Recordset*>{a.get().get(), b.get().get()}),
                  (std::set<odbc::Recordset*>{first, second}));
    }
    // A borrowing whose recordset is still shared elsewhere does not return it.
    std::shared_ptr<odbc::Recordset> kept;
    {
        auto a = mapper.borrowRecordset(task, *connection);
        auto b = mapper.borrowRecordset(task, *connection);
        // This second owner is still there when the borrowing ends, so only the other recordset
        // returns to the pool.
        kept = a.get();
    }
    {
        auto a = mapper.borrowRecordset(task, *connection);
        auto b = mapper.borrowRecordset(task, *connection);
        // One of the two is the idle recordset and the other is newly built. As kept is still
        // alive, a new recordset cannot have its address, so the comparison is reliable.
        EXPECT_NE(a.get(), kept);
        EXPECT_NE(b.get(), kept);
    }
    const auto& order = OrderClass::instance();
    const MappingPath items(order, {&field(order, L"items")});
    {
        auto rows = mapper.borrowElementRecordset(
            items, *connection, dynamic_cast<const meta::IContainerClass&>(items.getEndClass()));
        EXPECT_EQ(rows->getTableName(), L"itemsOfOrder");
    }
    // The pool does not hold this recordset, so clearing the pool would not release it.
    kept.reset();
    // The pooled recordsets belong to this test's connection.
    mapper.clearRecordsetPool();
}

}  // namespace
}  // namespace qz::odbc_persistence::testing
