// The SQL texts of a recordset, golden strings per backend type names.
#include <climits>
#include <map>
#include <set>

#include "support/odbc_backend.h"
#include "odbc/driver_info.h"
#include "odbc/odbc_error.h"
#include "odbc/recordset.h"
#include "tools/text.h"

namespace qz::odbc::testing {
namespace {

// referenced names the table the column links to; it goes into the FOREIGN KEY texts and makes the
// column one that getLinkIndexes() covers. The domain spans the whole 32-bit range.
std::shared_ptr<Column> longColumn(const std::wstring& name, bool nullable, bool key,
                                   const std::wstring& referenced = L"") {
    auto holder = std::make_shared<LongDataHolder>(
        name, domains::IntegerDomain(name, INT32_MIN, INT32_MAX));
    return std::make_shared<Column>(holder, nullable, key, referenced);
}

// width is the greatest length in characters and becomes the size in the column definition, so 128
// gives (128).
std::shared_ptr<Column> stringColumn(const std::wstring& name, std::uint32_t width,
                                     bool nullable, bool key) {
    auto holder = std::make_shared<StringDataHolder>(name, domains::StringDomain{0, width});
    return std::make_shared<Column>(holder, nullable, key);
}

std::shared_ptr<Column> doubleColumn(const std::wstring& name) {
    auto holder = std::make_shared<DoubleDataHolder>(
        name, domains::FloatingPointDomain(3, name, 0.001, 0.0, 100.0, 1000.0));
    return std::make_shared<Column>(holder, true, false);
}

// The table's name as the catalogue spells it.
std::wstring storedName(Connection& connection, const std::wstring& table) {
    // Databases fold unquoted names differently, PostgreSQL to lower case for one, so the
    // comparison is in upper case and the catalogue's own spelling is returned. A table that is
    // not found comes back as it was given.
    for (const std::wstring& name : getTableNames(connection))
        if (tools::toUpper(name) == tools::toUpper(table)) return name;
    return table;
}

// A holder of a type that no table definition takes.
class BitHolder : public BoolDataHolder {
public:
    using BoolDataHolder::BoolDataHolder;
    // Only the SQL type differs from BoolDataHolder, which is enough for getCreateTableText() to
    // refuse the column.
    SQLSMALLINT getSqlType() const override { return SQL_BIT; }
};

template <class Backend>
using SqlBuilderTest = DatabaseTest<Backend>;
TYPED_TEST_SUITE(SqlBuilderTest, Backends, BackendNames);

TYPED_TEST(SqlBuilderTest, KeyTableTexts) {
    Recordset rs(L"Id", *this->connection);
    rs.addColumn(stringColumn(L"name", 128, false, true));
    rs.addColumn(longColumn(L"id", false, false));
    // The expected texts take the type names from the backend, so one test serves databases that
    // call the same SQL type differently.
    auto types = TypeParam::typeNames();
    const std::wstring create = L"CREATE TABLE Id (name " + types[SQL_VARCHAR] +
                                L"(128) NOT NULL, id " + types[SQL_INTEGER] +
                                L" NOT NULL, PRIMARY KEY(name))";
    EXPECT_EQ(rs.getCreateTableText(0), create);
    // The two modes differ only in the foreign keys, and this table has none.
    EXPECT_EQ(rs.getCreateTableText(1), create);
    // The parameters stand as ?name? here; a Statement turns them into plain markers when it
    // binds.
    EXPECT_EQ(rs.getSelectText(1, L""), L"SELECT Id.name, Id.id FROM Id WHERE Id.name = ?name?");
    EXPECT_EQ(rs.getSelectText(0, L""), L"SELECT Id.name, Id.id FROM Id");
    // Mode 7 gives no WHERE and drops the caller's text.
    EXPECT_EQ(rs.getSelectText(7, L"ignored"), L"SELECT Id.name, Id.id FROM Id");
    EXPECT_EQ(rs.getUpdateText(), L"UPDATE Id SET id = ?id? WHERE Id.name = ?name?");
    EXPECT_EQ(rs.getDeleteText(), L"DELETE FROM Id WHERE Id.name = ?name?");
    // With true the key is in the list as well, whereas the UPDATE above leaves it to the WHERE.
    EXPECT_EQ(rs.getSetListText(true), L"name = ?name?, id = ?id?");
    EXPECT_TRUE(rs.getAlterTableTexts().empty());
    rs.create(0);  // the text is one the data source takes
}

TYPED_TEST(SqlBuilderTest, WhereModesAndOrder) {
    Recordset rs(L"T", *this->connection);
    rs.addColumn(longColumn(L"a", false, true));
    rs.addColumn(longColumn(L"b", false, true));
    rs.addColumn(stringColumn(L"label", 63, true, false));
    EXPECT_EQ(rs.getWhereText(1, L""), L" WHERE T.a = ?a? AND T.b = ?b?");
    EXPECT_EQ(rs.getWhereText(2, L""), L"");  // nothing set: every row
    // Giving label a value is enough to bring it into mode 2; the keys a and b are still null and
    // stay out.
    std::static_pointer_cast<StringDataHolder>(rs.getColumn(2)->holder)->setValue(L"x");
    EXPECT_EQ(rs.getWhereText(2, L""), L" WHERE T.label = ?label?");
    EXPECT_EQ(rs.getWhereText(3, L"archive = 0 or archive = ?archiveFilter?"),
              L" WHERE archive = 0 or archive = ?archiveFilter?");
    EXPECT_EQ(rs.getOrderByText(), L"");
    // orderIndex ranks the columns and need not follow their position: b with 1 comes before a
    // with 2. A column left without an index, such as label, is not in ORDER BY.
    rs.getColumn(0)->orderIndex = 2;
    rs.getColumn(0)->descending = true;
    rs.getColumn(1)->orderIndex = 1;
    EXPECT_EQ(rs.getOrderByText(), L" ORDER BY T.b, T.a DESC");
    EXPECT_EQ(rs.getSelectText(2, L""),
              L"SELECT T.a, T.b, T.label FROM T WHERE T.label = ?label? ORDER BY T.b, T.a DESC");
    // Pieces go in verbatim: a caller's condition is not read as a template.
    EXPECT_EQ(rs.getSelectText(3, L"T.label LIKE '%1%' AND T.a <> 100%"),
              L"SELECT T.a, T.b, T.label FROM T WHERE T.label LIKE '%1%' AND T.a <> 100% "
              L"ORDER BY T.b, T.a DESC");
}

TYPED_TEST(SqlBuilderTest, DefinitionsAndForeignKeys) {
    auto types = TypeParam::typeNames();
    Recordset rs(L"Part", *this->connection);
    rs.addColumn(longColumn(L"id", false, true));
    rs.addColumn(stringColumn(L"label", 63, true, false));
    rs.addColumn(doubleColumn(L"width"));
    rs.addColumn(longColumn(L"rubricId", true, false, L"Rubric"));
    rs.addColumn(longColumn(L"materialId", true, false, L"Material"));
    EXPECT_EQ(rs.getColumnDefinitionText(*rs.getColumn(1)), L"label " + types[SQL_VARCHAR] + L"(63)");
    EXPECT_EQ(rs.getColumnDefinitionText(*rs.getColumn(0)),
              L"id " + types[SQL_INTEGER] + L" NOT NULL");
    // Left without the closing bracket, so that the same start serves both modes: mode 1 closes it
    // at once, mode 0 puts the foreign keys in first.
    const std::wstring columns = L"CREATE TABLE Part (id " + types[SQL_INTEGER] +
                                 L" NOT NULL, label " + types[SQL_VARCHAR] + L"(63), width " +
                                 types[SQL_DOUBLE] + L", rubricId " + types[SQL_INTEGER] +
                                 L", materialId " + types[SQL_INTEGER] + L", PRIMARY KEY(id)";
    EXPECT_EQ(rs.getCreateTableText(1), columns + L")");
    EXPECT_EQ(rs.getCreateTableText(0), columns +
                                            L", FOREIGN KEY (rubricId) REFERENCES Rubric, "
                                            L"FOREIGN KEY (materialId) REFERENCES Material)");
    // The same links as separate statements. Tables that refer to each other can be created in
    // mode 1 first and linked afterwards, whatever their order.
    EXPECT_EQ(rs.getAlterTableTexts(),
              (std::vector<std::wstring>{
                  L"ALTER TABLE Part ADD FOREIGN KEY (rubricId) REFERENCES Rubric",
                  L"ALTER TABLE Part ADD FOREIGN KEY (materialId) REFERENCES Material"}));

    Recordset unsupported(L"Flags", *this->connection);
    unsupported.addColumn(std::make_shared<Column>(std::make_shared<BitHolder>(L"flag"), true, false));
    try {
        unsupported.getCreateTableText(0);
        FAIL() << "SQL_BIT accepted";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Неподдерживаемый тип данных SQL, [", 0), 0u);
    }
}

// Each link column gets an index whose name fits every database and stays
// apart from the others; the catalogue then tells which columns lead one.
TYPED_TEST(SqlBuilderTest, LinkIndexesAndTheCatalogueOfIndexes) {
    // Rubric has to exist before part.create(0), whose text refers to it.
    Recordset rubric(L"Rubric", *this->connection);
    rubric.addColumn(longColumn(L"id", false, true));
    rubric.create(0);
    Recordset part(L"Part", *this->connection);
    part.addColumn(longColumn(L"id", false, true));
    part.addColumn(stringColumn(L"label", 63, true, false));
    part.addColumn(doubleColumn(L"width"));
    part.addColumn(longColumn(L"rubricId", true, false, L"Rubric"));
    part.addColumn(longColumn(L"parentId", true, false, L"Part"));
    std::vector<std::wstring> texts;
    // label and width refer to no table and get no index; the others follow the order of the
    // columns.
    for (const auto& index : part.getLinkIndexes()) texts.push_back(index.createText);
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"CREATE INDEX Part_rubricId_idx ON Part (rubricId)",
                                                L"CREATE INDEX Part_parentId_idx ON Part (parentId)"}));

    // Two names that PostgreSQL would cut to the same 63 bytes.
    const std::wstring longName(70, L'L');
    std::set<std::wstring> names;
    // The table names are 76 characters long and differ only in the last one, so names merely cut
    // at 63 would be the same. The tables are never created, as only the index names matter.
    for (const wchar_t* table : {L"Table1", L"Table2"}) {
        Recordset linked(longName + table, *this->connection);
        linked.addColumn(longColumn(L"id", false, true));
        linked.addColumn(longColumn(L"rubricId", true, false, L"Rubric"));
        const auto indexes = linked.getLinkIndexes();
        ASSERT_EQ(indexes.size(), 1u);
        EXPECT_LE(indexes[0].name.size(), 63u);
        EXPECT_EQ(indexes[0].name.rfind(longName.substr(0, 40), 0), 0u) << tools::toNarrow(indexes[0].name);
        // Unquoted names that differ only in case are one name to a database, so the two are
        // compared in upper case.
        names.insert(tools::toUpper(indexes[0].name));
    }
    EXPECT_EQ(names.size(), 2u);

    part.create(0);
    // create() leaves the link indexes to the caller; if it made them too, these names would be
    // taken already.
    for (const auto& index : part.getLinkIndexes()) {
        Statement statement(*this->connection);
        statement.setText(index.createText);
        statement.execute(true);
    }
    this->run(L"CREATE INDEX Part_label_width ON Part (label, width)");
    // The key's index is named by each database in its own way.
    std::map<std::wstring, std::vector<std::wstring>> found;
    // The key's index is known by its only column, ID, and left out. Index names are put in upper
    // case for the comparison, while getIndexes() already gives the column names that way, in
    // their order within the index.
    for (const auto& [name, columns] : getIndexes(*this->connection, storedName(*this->connection, L"Part")))
        if (columns != std::vector<std::wstring>{L"ID"}) found[tools::toUpper(name)] = columns;
    EXPECT_EQ(found, (std::map<std::wstring, std::vector<std::wstring>>{
                         {L"PART_LABEL_WIDTH", {L"LABEL", L"WIDTH"}},
                         {L"PART_PARENTID_IDX", {L"PARENTID"}},
                         {L"PART_RUBRICID_IDX", {L"RUBRICID"}}}));
    this->connection->commit();
}

TYPED_TEST(SqlBuilderTest, InsertNamesOnlyTheColumnsWithValues) {
    Recordset rs(L"Part", *this->connection);
    // Only id is the key. The holders start without values, so the first INSERT has nothing to
    // name.
    for (const wchar_t* name : {L"id", L"a", L"b", L"c", L"d"})
        rs.addColumn(longColumn(name, true, std::wstring(name) == L"id"));
    // No column with a value makes no statement any database accepts.
    EXPECT_THROW(rs.getInsertText(), std::logic_error);
    // insert() is refused for the same reason, whatever the database holds: this test never
    // creates Part.
    EXPECT_THROW(rs.insert(), std::logic_error);
    // Index 0 is id, so 1 and 3 are a and c. id has no value and is left out of the INSERT, though
    // the WHERE of the UPDATE still names it.
    std::static_pointer_cast<LongDataHolder>(rs.getColumn(1)->holder)->setValue(1);
    std::static_pointer_cast<LongDataHolder>(rs.getColumn(3)->holder)->setValue(3);
    EXPECT_EQ(rs.getInsertText(), L"INSERT INTO Part (a, c) VALUES (?a?, ?c?)");
    // NULL columns stay in the SET list: UPDATE writes their NULL.
    EXPECT_EQ(rs.getUpdateText(),
              L"UPDATE Part SET a = ?a?, b = ?b?, c = ?c?, d = ?d? WHERE Part.id = ?id?");
}

// A text without key columns would change or delete every row: refused.
TYPED_TEST(SqlBuilderTest, UpdateAndDeleteNeedAKey) {
    Recordset rs(L"Part", *this->connection);
    rs.addColumn(longColumn(L"a", true, false));
    EXPECT_THROW(rs.getUpdateText(), std::logic_error);
    EXPECT_THROW(rs.getDeleteText(), std::logic_error);
    EXPECT_THROW(rs.update(), std::logic_error);
    EXPECT_THROW(rs.remove(), std::logic_error);
}

TYPED_TEST(SqlBuilderTest, TypeNamesPerBackend) {
    for (const auto& [type, name] : TypeParam::typeNames())
        EXPECT_EQ(this->connection->getTypeName(type), name) << "SQL type " << type;
    // A backend may list GUID or not, and one that does not must report the empty result in these
    // words. Only for SQLite is a successful answer a failure.
    try {
        this->connection->getTypeName(SQL_GUID);
        if (std::string(TypeParam::name) == "SQLite") ADD_FAILURE() << "SQLite lists GUID";
    } catch (const odbc_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Набор данных о типе данных пуст, [", 0), 0u);
    }
}

}  // namespace
}  // namespace qz::odbc::testing
