/*
 * Exercises Recordset against a real database, once for each backend in Backends. The fixture
 * builds the table Item through a Recordset whose columns share their holders with the tests: a
 * test sets holders, calls insert, update, remove or select, and reads each fetched row from the
 * same holders. Since the holders are both input and output, clearValues() comes before a new set
 * of conditions. Some tests open a second connection to see what was really committed, and so must
 * commit first.
 */
#include "odbc/recordset.h"

#include <climits>

#include "support/odbc_backend.h"
#include "odbc/odbc_error.h"
#include "tools/errors.h"
#include "tools/text.h"

namespace qz::odbc::testing {
namespace {

// The table Item: id (key), name (string of 127), rubricId, width (double), archive (bool).
struct ItemColumns {
    std::shared_ptr<LongDataHolder> id = std::make_shared<LongDataHolder>(
        L"id", domains::IntegerDomain(L"id", INT32_MIN, INT32_MAX));
    std::shared_ptr<StringDataHolder> name =
        std::make_shared<StringDataHolder>(L"name", domains::StringDomain{0, 127});
    std::shared_ptr<LongDataHolder> rubricId = std::make_shared<LongDataHolder>(
        L"rubricId", domains::IntegerDomain(L"rubricId", INT32_MIN, INT32_MAX));
    std::shared_ptr<DoubleDataHolder> width = std::make_shared<DoubleDataHolder>(
        L"width", domains::FloatingPointDomain(1, L"width", 0.0001, 0.0, 10.0, 1000.0));
    std::shared_ptr<BoolDataHolder> archive = std::make_shared<BoolDataHolder>(L"archive");

    // The recordset and the test share the holders: what a test sets goes into the statements, and
    // a fetch overwrites it. The order fixes the indexes, so getColumn(0) is id. The flags are
    // nullable, then primary key.
    void addTo(Recordset& rs) const {
        rs.addColumn(std::make_shared<Column>(id, false, true));
        rs.addColumn(std::make_shared<Column>(name, true, false));
        rs.addColumn(std::make_shared<Column>(rubricId, true, false));
        rs.addColumn(std::make_shared<Column>(width, true, false));
        rs.addColumn(std::make_shared<Column>(archive, true, false));
    }
};

template <class Backend>
class RecordsetTest : public DatabaseTest<Backend> {
protected:
    void SetUp() override {
        DatabaseTest<Backend>::SetUp();
        // A skip or a fatal failure in the base SetUp() ends only that function, so it is checked
        // here before connection is used.
        if (::testing::Test::IsSkipped() || ::testing::Test::HasFailure()) return;
        items = std::make_unique<Recordset>(L"Item", *this->connection);
        columns.addTo(*items);
        items->create(0);
        // Committed so that a second connection sees the table and a later rollback() does not
        // take it away.
        this->connection->commit();
    }
    void TearDown() override {
        items.reset();
        DatabaseTest<Backend>::TearDown();
    }

    // Leaves width and archive null, because clearValues() runs first and insert() names only the
    // columns with a value. The row's values stay in the holders afterwards, and the caller has to
    // commit.
    void insertItem(int id, const std::wstring& name, int rubricId) {
        items->clearValues();
        columns.id->setValue(id);
        columns.name->setValue(name);
        columns.rubricId->setValue(rubricId);
        items->insert();
    }

    // Needs a select on items beforehand and reads its result to the end. Each fetch() overwrites
    // the holders, so the id is copied out at once.
    std::vector<int> fetchIds() {
        std::vector<int> ids;
        while (items->fetch()) ids.push_back(columns.id->getValue());
        return ids;
    }

    ItemColumns columns;
    std::unique_ptr<Recordset> items;
};
TYPED_TEST_SUITE(RecordsetTest, Backends, BackendNames);

TYPED_TEST(RecordsetTest, InsertSelectUpdateDeleteAndRequery) {
    this->insertItem(1, L"Стол", 7);
    this->insertItem(2, L"Стул", 7);
    this->insertItem(3, L"Шкаф", 8);
    this->connection->commit();

    auto& rs = *this->items;
    auto& c = this->columns;
    rs.clearValues();
    c.id->setValue(2);
    rs.select(1);
    ASSERT_TRUE(rs.fetch());
    EXPECT_EQ(c.name->getValue(), L"Стул");
    EXPECT_EQ(c.rubricId->getValue(), 7);
    EXPECT_FALSE(rs.fetch());

    // Query by example.
    rs.clearValues();
    // select(2) makes a condition of each column that has a value. With the rest cleared this is
    // rubricId = 7, which rows 1 and 2 meet.
    c.rubricId->setValue(7);
    // Without ORDER BY the rows may come in any order. The setting stays on the column for the
    // later selects.
    rs.getColumn(0)->orderIndex = 1;
    rs.select(2);
    EXPECT_EQ(this->fetchIds(), (std::vector<int>{1, 2}));

    // A fetched row is written back through its holders.
    rs.clearValues();
    c.id->setValue(3);
    // The fetch has to precede update(): the UPDATE sets the non-key columns, nulls included, so
    // without it the cleared name would be written over the stored one.
    rs.select(1);
    ASSERT_TRUE(rs.fetch());
    c.rubricId->setValue(7);
    c.width->setValue(0.5);
    rs.update();
    this->insertItem(4, L"Полка", 9);
    // insertItem() left the values of row 4 in the holders. The DELETE looks only at the key, so
    // changing id is enough to remove row 1.
    c.id->setValue(1);
    rs.remove();
    this->connection->commit();

    rs.clearValues();
    c.rubricId->setValue(7);
    rs.select(2);
    EXPECT_EQ(this->fetchIds(), (std::vector<int>{2, 3}));
    // requery runs the same text with the current parameter values.
    c.rubricId->setValue(9);
    // A new select(2) would turn each holder with a value into a condition, and the fetches have
    // just gone through all of them. requery() keeps the WHERE on rubricId alone and finds row 4.
    rs.requery();
    EXPECT_EQ(this->fetchIds(), (std::vector<int>{4}));

    auto reader = this->openConnection();
    EXPECT_EQ(TestFixture::countRows(*reader, L"Item"), 3);
}

TYPED_TEST(RecordsetTest, NullsAreLeftOutOfInsertAndComeBackAsNull) {
    auto& c = this->columns;
    this->items->clearValues();
    c.id->setValue(1);
    this->items->insert();
    c.name->setValue(L"x");
    c.width->setValue(1.0);
    c.archive->setValue(true);
    this->items->update();
    c.name->setNull(true);  // UPDATE writes NULL
    this->items->update();
    this->connection->commit();

    this->items->clearValues();
    c.id->setValue(1);
    this->items->select(1);
    ASSERT_TRUE(this->items->fetch());
    EXPECT_TRUE(c.name->isNull());
    // A null holder still answers with an empty string or "0", so only isNull() tells a NULL from
    // such a stored value.
    EXPECT_EQ(c.name->getValue(), L"");
    EXPECT_TRUE(c.rubricId->isNull());
    EXPECT_EQ(c.rubricId->getAsString(), L"0");
    EXPECT_FALSE(c.width->isNull());
    // Set as 1.0, the width reads back as the text of 1000.
    EXPECT_EQ(c.width->getAsString(), L"1.000000e+003");
    EXPECT_EQ(c.archive->getAsString(), L"true");
}

TYPED_TEST(RecordsetTest, LongCyrillicNamesRoundTripWhole) {
    std::wstring name;
    // Goes through 64 letters and starts again at i = 64. The result fills the 127 characters of
    // the column exactly but takes 254 bytes in UTF-8, so a limit counted in bytes would show.
    for (int i = 0; i < 127; ++i) name += static_cast<wchar_t>(L'А' + i % 64);
    this->insertItem(1, name, 0);
    // One character too many is cut at a character, never inside one.
    this->insertItem(2, name + L"Я", 0);
    this->insertItem(3, L"Ёж \U0001F600 ёлка", 0);
    this->connection->commit();

    auto reader = this->openConnection();
    Recordset rs(L"Item", *reader);
    ItemColumns c;
    c.addTo(rs);
    rs.getColumn(0)->orderIndex = 1;
    rs.select(0);
    std::vector<std::wstring> names;
    while (rs.fetch()) names.push_back(c.name->getValue());
    EXPECT_EQ(names, (std::vector<std::wstring>{name, name, L"Ёж \U0001F600 ёлка"}));
}

// A value longer than its holder arrives cut, with SQL_SUCCESS_WITH_INFO
// from the driver, which passes silently.
TYPED_TEST(RecordsetTest, SuccessWithInfoPassesSilently) {
    this->insertItem(1, L"Длинное название изделия", 0);
    this->connection->commit();
    Recordset rs(L"Item", *this->connection);
    auto shortName = std::make_shared<StringDataHolder>(L"name", domains::StringDomain{0, 5});
    rs.addColumn(std::make_shared<Column>(shortName, true, false));
    const LogWatch log;
    rs.select(0);
    // Goes round fetch() to the driver itself, to prove that it does report the cut here;
    // otherwise the checks below could pass without testing anything.
    const SQLRETURN raw = SQLFetchScroll(rs.selectStatement.getHandle().get(), SQL_FETCH_NEXT, 0);
    EXPECT_EQ(raw, SQL_SUCCESS_WITH_INFO);
    // The direct fetch has used up the only row, so the query runs again for fetch().
    rs.select(0);
    EXPECT_TRUE(rs.fetch());
    EXPECT_EQ(shortName->getValue(), L"Длинн");
    EXPECT_EQ(log.lines().size(), log.statementLines().size());
}

// The driver cuts a value to the holder's buffer, which has room for twice
// the width in UTF-16 units: the holder still gives at most its width, in
// whole characters.
TYPED_TEST(RecordsetTest, ValuesCutByTheDriverKeepTheWidthInWholeCharacters) {
    // With a width of 5 the buffer takes 10 units. In the third case the letter takes one and four
    // emoji take eight, which leaves one unit for half of the fifth emoji; that half is dropped
    // and five characters remain.
    const struct Case {
        const wchar_t* stored;
        const wchar_t* read;
    } cases[] = {
        {L"Длинное название изделия", L"Длинн"},
        {L"Шкаф-", L"Шкаф-"},
        // Ten UTF-16 units fit: the last character is split by the cut.
        {L"a\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600",
         L"a\U0001F600\U0001F600\U0001F600\U0001F600"},
    };
    int id = 0;
    // The ids rise in the order of the cases, so ordering by id lets the second loop pair each row
    // with its case.
    for (const Case& c : cases) this->insertItem(++id, c.stored, 0);
    this->connection->commit();

    Recordset rs(L"Item", *this->connection);
    auto key = std::make_shared<LongDataHolder>(
        L"id", domains::IntegerDomain(L"id", INT32_MIN, INT32_MAX));
    auto shortName = std::make_shared<StringDataHolder>(L"name", domains::StringDomain{0, 5});
    rs.addColumn(std::make_shared<Column>(key, false, true));
    rs.addColumn(std::make_shared<Column>(shortName, true, false));
    rs.getColumn(0)->orderIndex = 1;
    rs.select(0);
    for (const Case& c : cases) {
        ASSERT_TRUE(rs.fetch());
        EXPECT_EQ(shortName->getValue(), c.read) << tools::toNarrow(c.stored);
    }
    EXPECT_FALSE(rs.fetch());
}

TYPED_TEST(RecordsetTest, RepeatedSelectsPrepareOnce) {
    this->insertItem(1, L"a", 7);
    auto& rs = *this->items;
    rs.clearValues();
    this->columns.id->setValue(1);
    const LogWatch log;
    rs.select(1);
    ASSERT_TRUE(rs.fetch());
    EXPECT_TRUE(rs.selectStatement.isPrepared());
    const std::wstring text = rs.selectStatement.getText();
    // The first result has not been read to its end, and the second select has to cope with that.
    rs.select(1);
    ASSERT_TRUE(rs.fetch());
    EXPECT_EQ(rs.selectStatement.getText(), text);
    const std::wstring line =
        L"getBoundText() = SELECT Item.id, Item.name, Item.rubricId, Item.width, Item.archive "
        L"FROM Item WHERE Item.id = ?";
    EXPECT_EQ(log.statementLines(), (std::vector<std::wstring>{line, line}));
}

TYPED_TEST(RecordsetTest, CallerQueriesMatchColumnsWithoutRegardToCase) {
    this->insertItem(1, L"a", 7);
    this->insertItem(2, L"b", 7);
    this->insertItem(3, L"c", 8);
    this->connection->commit();

    Recordset count(L"", *this->connection);
    auto rubricId = std::make_shared<LongDataHolder>(
        L"rubricId", domains::IntegerDomain(L"rubricId", INT32_MIN, INT32_MAX));
    rubricId->setValue(7);
    count.addParameter(rubricId);
    auto idCount = std::make_shared<LongDataHolder>(
        L"idCount", domains::IntegerDomain(L"idCount", INT32_MIN, INT32_MAX));
    count.addColumn(std::make_shared<Column>(idCount, true, false));
    // PostgreSQL answers with the alias in lower case.
    count.executeQuery(L"SELECT COUNT(id) AS idCount FROM Item WHERE rubricId = ?rubricId?");
    // The alias matched the column added above; an unmatched one would have brought a second
    // column.
    EXPECT_EQ(count.getColumnsNumber(), 1);
    ASSERT_TRUE(count.fetch());
    EXPECT_EQ(idCount->getValue(), 2);
    EXPECT_EQ(count.selectStatement.getParameter(L"rubricId"), rubricId);

    // Unknown result columns get columns by their described types.
    Recordset any(L"", *this->connection);
    any.executeQuery(L"SELECT id, name, width FROM Item WHERE id = 1");
    ASSERT_EQ(any.getColumnsNumber(), 3);
    ASSERT_TRUE(any.fetch());
    EXPECT_EQ(any.getColumnByName(L"ID")->holder->getAsString(), L"1");
    EXPECT_EQ(any.getColumnByName(L"Name")->holder->getAsString(), L"a");
    EXPECT_NE(std::dynamic_pointer_cast<DoubleDataHolder>(any.getColumnByName(L"width")->holder),
              nullptr);
    EXPECT_TRUE(any.getColumnByName(L"name")->nullable);
    EXPECT_FALSE(any.getColumnByName(L"name")->primaryKey);
}

TYPED_TEST(RecordsetTest, ColumnNamesAndTheirErrors) {
    auto& rs = *this->items;
    // Two different checks refuse these names: the same spelling is a duplicate parameter, another
    // spelling a duplicate column, because parameter names keep case and column names do not. Only
    // the start of each message is compared.
    try {
        rs.addColumn(std::make_shared<Column>(
            std::make_shared<BoolDataHolder>(L"archive"), true, false));
        FAIL() << "same name accepted";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Параметр [archive] уже существует", 0), 0u);
    }
    try {
        rs.addColumn(std::make_shared<Column>(
            std::make_shared<BoolDataHolder>(L"Archive"), true, false));
        FAIL() << "name differing in case accepted";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Колонка [ARCHIVE] уже существует", 0), 0u);
    }
    EXPECT_EQ(rs.getColumnsNumber(), 5);
    EXPECT_EQ(rs.getColumnIndex(L"rubricId"), 2);
    // getColumnIndex() takes the exact spelling, unlike getColumnByName() below.
    EXPECT_THROW(rs.getColumnIndex(L"RUBRICID"), std::invalid_argument);
    EXPECT_EQ(rs.getColumnByName(L"RUBRICID")->holder, this->columns.rubricId);
    EXPECT_THROW(rs.getColumnByName(L"missing"), std::logic_error);
    // Valid indexes run from 0 to 4, so both ends are tried; ADD_FAILURE lets the loop go on to
    // the second.
    for (int index : {5, -1}) {
        try {
            rs.getColumn(index);
            ADD_FAILURE() << "column " << index << " given";
        } catch (const tools::assertion_failed& e) {
            EXPECT_EQ(std::string(e.what()).rfind("[index < getColumnsNumber()] is false, [", 0), 0u)
                << e.what();
        }
    }

    // A size of 0 gives no usable width, and the holder falls back to 31 characters.
    auto sized = rs.createColumn(L"note", 0, SQL_VARCHAR, SQL_NO_NULLS);
    EXPECT_EQ(std::static_pointer_cast<StringDataHolder>(sized->holder)->getDomain().maxLength, 31u);
    EXPECT_FALSE(sized->nullable);
    EXPECT_NE(std::dynamic_pointer_cast<BoolDataHolder>(
                  rs.createColumn(L"flag", 1, SQL_BIT, SQL_NULLABLE)->holder),
              nullptr);
    EXPECT_THROW(rs.createColumn(L"blob", 10, SQL_LONGVARBINARY, SQL_NULLABLE), std::runtime_error);
}

TYPED_TEST(RecordsetTest, WritesThatMatchNothingAndTablesWithoutForeignKeys) {
    auto& rs = *this->items;
    rs.clearValues();
    this->columns.id->setValue(42);
    EXPECT_NO_THROW(rs.update());
    EXPECT_NO_THROW(rs.remove());
    const LogWatch log;
    // Item has no foreign keys, so mode 2 has no statement to run and nothing is logged.
    rs.create(2);
    EXPECT_TRUE(log.lines().empty());
}

// After a failed write the caller rolls back; the recordset stays usable.
TYPED_TEST(RecordsetTest, FailedInsertIsRolledBackAndTheRecordsetGoesOn) {
    this->insertItem(1, L"a", 7);
    // Row 1 is committed first, so the rollback below undoes only the failed insert. PostgreSQL
    // refuses further statements in a transaction after an error, hence the rollback before row 2.
    this->connection->commit();
    EXPECT_THROW(this->insertItem(1, L"again", 7), odbc_error);
    this->connection->rollback();
    this->insertItem(2, L"b", 7);
    this->connection->commit();
    auto reader = this->openConnection();
    EXPECT_EQ(TestFixture::countRows(*reader, L"Item"), 2);
}

}  // namespace
}  // namespace qz::odbc::testing
