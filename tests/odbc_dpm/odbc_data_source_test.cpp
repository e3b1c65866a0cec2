#include "odbc_dpm/odbc_data_source.h"

#include "item_table.h"
#include "odbc/database_work.h"
#include "odbc/deletion_refusal.h"
#include "odbc/odbc_error.h"
#include "odbc/taken_key.h"
#include "tools/errors.h"
#include "tools/text.h"
#include "tools/translation.h"

namespace qz::odbc_dpm::testing {
namespace {

template <class Backend>
class ODBCDataSourceTest : public ItemGridTest<Backend> {
protected:
    void addItem(int id, const std::wstring& name, int quantity) {
        std::wstring quoted;
        for (wchar_t c : name) quoted += c == L'\'' ? std::wstring(L"''") : std::wstring(1, c);
        this->run(L"INSERT INTO Item (id, name, quantity) VALUES (" + std::to_wstring(id) +
                  L", '" + quoted + L"', " + std::to_wstring(quantity) + L")");
    }
};
TYPED_TEST_SUITE(ODBCDataSourceTest, Backends, BackendNames);

TYPED_TEST(ODBCDataSourceTest, NullColumnsShowZeroValues) {
    this->run(L"INSERT INTO Item (id) VALUES (7)");
    this->openItems();
    ASSERT_EQ(this->source->GetNumberRows(), 1);
    EXPECT_EQ(this->cell(0, nameColumn), L"");
    EXPECT_EQ(this->cell(0, quantityColumn), L"0");
    EXPECT_EQ(this->cell(0, priceColumn), L"0.00");
    EXPECT_EQ(this->cell(0, kindColumn), L"0");
    EXPECT_EQ(this->cell(0, archiveColumn), L"0");
    EXPECT_EQ(this->fields->key->getValue(&this->snapshot(0)), 7);
    EXPECT_TRUE(this->snapshot(0).isNull(2));  // quantity, as fetched

    // Writing a value makes the column not NULL; the row is marked by the
    // grid's SetValue, not by the field.
    this->fields->quantity->setValue(&this->snapshot(0), 5);
    EXPECT_FALSE(this->snapshot(0).isNull(2));
    EXPECT_FALSE(this->snapshot(0).modified);
    this->source->SetValue(0, nameColumn, L"Полка");
    EXPECT_TRUE(this->snapshot(0).modified);
    this->source->commitRow(0);
    EXPECT_EQ(this->committedItems(), (std::vector<std::wstring>{L"7|Полка|5"}));
}

TYPED_TEST(ODBCDataSourceTest, EmptyQueryThenNewRowInsertedOnCommit) {
    this->openItems();
    EXPECT_EQ(this->source->GetNumberRows(), 0);
    ASSERT_TRUE(this->source->AppendRows(1));
    ASSERT_EQ(this->source->GetNumberRows(), 1);
    RowSnapshot& row = this->snapshot(0);
    EXPECT_TRUE(row.isNew);
    EXPECT_TRUE(row.modified);
    for (int i = 0; i < this->items->getColumnsNumber(); ++i) EXPECT_FALSE(row.isNull(i));
    EXPECT_EQ(this->cell(0, nameColumn), L"");
    EXPECT_EQ(this->cell(0, quantityColumn), L"0");
    EXPECT_EQ(this->cell(0, archiveColumn), L"0");
    EXPECT_TRUE(this->committedItems().empty());  // nothing before the commit

    // Without a key the row is refused, and shown, before any statement runs.
    {
        const LogWatch log;
        EXPECT_THROW(this->source->commitRow(0), std::logic_error);
        EXPECT_TRUE(log.statementLines().empty());
        EXPECT_EQ(this->sink.messages.size(), 1u);
        this->sink.messages.clear();
    }
    EXPECT_TRUE(row.isNew);

    this->prepareNewRow(0, 3);
    this->source->SetValue(0, nameColumn, L"Дверца");
    this->source->SetValue(0, quantityColumn, L"4");
    const LogWatch log;
    const CommitCounter counter(*this->connection);
    this->source->commitRow(0);
    EXPECT_EQ(statementsStartingWith(log, L"INSERT").size(), 1u);
    EXPECT_EQ(log.statementLines().size(), 1u);
    EXPECT_EQ(counter.commits(), 1);
    EXPECT_FALSE(row.isNew);
    EXPECT_FALSE(row.modified);
    EXPECT_EQ(this->committedItems(), (std::vector<std::wstring>{L"3|Дверца|4"}));

    // Saved once: leaving it again writes nothing; an edit then is an UPDATE.
    const LogWatch later;
    this->source->commitRow(0);
    EXPECT_TRUE(later.statementLines().empty());
    this->source->SetValue(0, quantityColumn, L"6");
    this->source->commitRow(0);
    EXPECT_EQ(statementsStartingWith(later, L"UPDATE").size(), 1u);
    EXPECT_EQ(later.statementLines().size(), 1u);
    EXPECT_EQ(this->committedItems(), (std::vector<std::wstring>{L"3|Дверца|6"}));
}

TYPED_TEST(ODBCDataSourceTest, OneUpdateAndOneCommitPerEditedRowNoneForUnchanged) {
    this->addItem(1, L"Стол", 1);
    this->addItem(2, L"Стул", 4);
    this->addItem(3, L"Шкаф", 2);
    this->openItems();
    ASSERT_EQ(this->source->GetNumberRows(), 3);

    const LogWatch log;
    const CommitCounter counter(*this->connection);
    this->source->SetValue(0, quantityColumn, L"10");
    this->source->SetValue(0, nameColumn, L"Стол обеденный");  // two cells, one row
    this->source->commitRow(0);
    this->source->commitRow(1);  // never edited
    this->source->SetValue(2, kindColumn, L"2");
    this->source->commitRow(2);
    this->source->commitRow(2);  // saved already

    const auto updates = statementsStartingWith(log, L"UPDATE");
    EXPECT_EQ(updates.size(), 2u);
    EXPECT_EQ(log.statementLines().size(), 2u);
    EXPECT_EQ(counter.commits(), 2);
    EXPECT_EQ(counter.rollbacks(), 0);
    EXPECT_EQ(this->committedItems(),
              (std::vector<std::wstring>{L"1|Стол обеденный|10", L"2|Стул|4", L"3|Шкаф|2"}));
}

// A new row whose key another desktop's row holds (a key handed out twice)
// is refused in the program's words, not the driver's, once its repeat met
// the key again; the row keeps what was typed, and with a free key it goes in.
TYPED_TEST(ODBCDataSourceTest, ARowUnderATakenKeyIsRefusedInTheProgramsWordsAndCanBeSavedAgain) {
    this->addItem(1, L"Стол", 1);
    this->openItems();
    this->source->AppendRows(1);
    RowSnapshot& row = this->snapshot(1);
    this->prepareNewRow(1, 1);  // the key is taken
    this->source->SetValue(1, nameColumn, L"Второй стол");

    const CommitCounter counter(*this->connection);
    EXPECT_THROW(this->source->commitRow(1), taken_key_error);
    ASSERT_EQ(this->sink.messages.size(), 1u);
    EXPECT_EQ(this->sink.messages[0].title, L"Ошибка");
    EXPECT_EQ(this->sink.messages[0].text, tools::translate(takenKeyText));
    EXPECT_FALSE(this->sink.messages[0].question);
    EXPECT_EQ(counter.commits(), 0);
    EXPECT_EQ(counter.rollbacks(), 2);  // the write and its repeat
    EXPECT_TRUE(row.isNew);
    EXPECT_TRUE(row.modified);
    EXPECT_EQ(this->cell(1, nameColumn), L"Второй стол");

    // Retried the same way it fails the same way; with a free key it goes in.
    EXPECT_THROW(this->source->commitRow(1), taken_key_error);
    EXPECT_EQ(this->sink.messages.size(), 2u);
    this->fields->key->setValue(&row, 2);
    this->source->commitRow(1);
    EXPECT_FALSE(row.isNew);
    EXPECT_EQ(this->sink.messages.size(), 2u);
    EXPECT_EQ(this->committedItems(), (std::vector<std::wstring>{L"1|Стол|1", L"2|Второй стол|0"}));
}

// A page that gives new rows their keys: a row whose key is taken takes a
// new one at once and is stored under it, nothing shown, the stored row kept.
TYPED_TEST(ODBCDataSourceTest, ARowUnderATakenKeyTakesANewKeyFromThePagesKeySource) {
    this->addItem(1, L"Стол", 1);
    this->openItems();
    int drawn = 0;
    this->source->renewKeysWith([&] { return 10 + ++drawn; });
    this->source->AppendRows(1);
    RowSnapshot& row = this->snapshot(1);
    this->prepareNewRow(1, 1);  // the key is taken
    this->source->SetValue(1, nameColumn, L"Второй стол");

    this->source->commitRow(1);
    EXPECT_TRUE(this->sink.messages.empty());
    EXPECT_FALSE(row.isNew);
    EXPECT_EQ(this->fields->key->getValue(&row), 11);
    EXPECT_EQ(this->committedItems(), (std::vector<std::wstring>{L"1|Стол|1", L"11|Второй стол|0"}));
    // Saved again in place, under its new key.
    this->source->SetValue(1, quantityColumn, L"3");
    this->source->commitRow(1);
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(this->committedItems(), (std::vector<std::wstring>{L"1|Стол|1", L"11|Второй стол|3"}));
}

TYPED_TEST(ODBCDataSourceTest, DeleteRefusedByForeignKeyKeepsTheRow) {
    this->run(L"INSERT INTO Maker (id, name) VALUES (2, 'Лесок')");
    this->run(L"INSERT INTO Item (id, name, makerId) VALUES (10, 'Стол', 1)");
    this->makers->select(0);
    ODBCDataSource makers(*this->makers);
    makers.columns = {std::make_shared<ODBCStringDataField>(
        L"Производитель", domains::StringDomain{0, 63}, this->makerColumns.name, *this->makers,
        false)};
    ASSERT_EQ(makers.GetNumberRows(), 2);

    const CommitCounter counter(*this->connection);
    EXPECT_FALSE(makers.DeleteRows(0, 1));  // Item 10 refers to it
    ASSERT_EQ(this->sink.messages.size(), 1u);
    EXPECT_EQ(this->sink.messages[0].title, L"Ошибка");
    // Why, in the user's words, then the driver's own.
    const std::wstring readable = tools::translate(odbc::recordInUseText) + L"\n\n";
    const std::wstring& shown = this->sink.messages[0].text;
    EXPECT_EQ(shown.rfind(readable, 0), 0u) << tools::toNarrow(shown);
    EXPECT_GT(shown.size(), readable.size());
    EXPECT_EQ(counter.rollbacks(), 1);
    ASSERT_EQ(makers.GetNumberRows(), 2);
    EXPECT_EQ(makers.GetValue(0, 0), L"Древо");
    EXPECT_EQ(this->committedCount(L"Maker"), 2);

    // The connection is usable afterwards. Two rows at once: the free maker
    // goes, committed, and the refused one stops the deletion.
    EXPECT_FALSE(makers.DeleteRows(0, 2));
    EXPECT_EQ(counter.commits(), 1);
    EXPECT_EQ(counter.rollbacks(), 2);
    ASSERT_EQ(makers.GetNumberRows(), 1);
    EXPECT_EQ(makers.GetValue(0, 0), L"Древо");
    EXPECT_EQ(this->committedCount(L"Maker"), 1);
    EXPECT_EQ(this->sink.messages.size(), 2u);

    // Once nothing refers to it, the kept row can be deleted after all.
    this->run(L"DELETE FROM Item");
    EXPECT_TRUE(makers.DeleteRows(0, 1));
    EXPECT_EQ(makers.GetNumberRows(), 0);
    EXPECT_EQ(this->committedCount(L"Maker"), 0);
}

TYPED_TEST(ODBCDataSourceTest, DeletingARowNeverSavedTouchesNothing) {
    this->addItem(1, L"Стол", 1);
    this->openItems();
    this->source->AppendRows(1);
    const LogWatch log;
    const CommitCounter counter(*this->connection);
    EXPECT_TRUE(this->source->DeleteRows(1, 1));
    EXPECT_EQ(this->source->GetNumberRows(), 1);
    EXPECT_TRUE(log.statementLines().empty());
    EXPECT_EQ(counter.commits() + counter.rollbacks(), 0);
    EXPECT_FALSE(this->source->DeleteRows(5, 1));  // no such row
    EXPECT_EQ(this->committedItems(), (std::vector<std::wstring>{L"1|Стол|1"}));
}

TYPED_TEST(ODBCDataSourceTest, RefreshReadsAgainAndLosesUnsavedEdits) {
    this->addItem(1, L"Стол", 1);
    this->openItems();
    this->source->SetValue(0, nameColumn, L"Не сохранено");
    this->source->AppendRows(1);
    this->addItem(2, L"Стул", 4);  // added behind the grid's back
    this->source->refresh();
    ASSERT_EQ(this->source->GetNumberRows(), 2);
    EXPECT_EQ(this->cell(0, nameColumn), L"Стол");
    EXPECT_EQ(this->cell(1, nameColumn), L"Стул");
    EXPECT_FALSE(this->snapshot(0).modified);
}

// Reading the rows is a transaction of its own, committed when they are
// read; the grid holds nothing open between two user actions.
TYPED_TEST(ODBCDataSourceTest, RefreshEndsItsReadAndJoinsWorkAlreadyRunning) {
    this->addItem(1, L"Стол", 1);
    this->openItems();
    const CommitCounter counter(*this->connection);
    this->source->refresh();
    EXPECT_EQ(counter.commits(), 1);
    EXPECT_EQ(counter.rollbacks(), 0);
    // Inside a page's own read the rows are part of it: one commit, at its end.
    odbc::readFromDatabase(*this->connection, [&] { this->source->refresh(); });
    EXPECT_EQ(counter.commits(), 2);
    EXPECT_EQ(this->source->GetNumberRows(), 1);
}

TYPED_TEST(ODBCDataSourceTest, FailedRefreshIsRaisedWithTheRowsEmptied) {
    this->addItem(1, L"Стол", 1);
    this->openItems();
    // The reading transaction ends, so that another connection may drop the table.
    this->items->closeCursor();
    this->connection->commit();
    auto other = this->openConnection();
    this->run(*other, L"DROP TABLE Item");
    const CommitCounter counter(*this->connection);
    EXPECT_THROW(this->source->refresh(), odbc_error);
    EXPECT_EQ(this->source->GetNumberRows(), 0);
    EXPECT_EQ(counter.rollbacks(), 1);  // the failed read is ended too
}

// User input reaches a filter only through a named parameter: whatever it
// holds, it is compared as a value, and refresh runs the query again with
// the parameter's current value.
TYPED_TEST(ODBCDataSourceTest, FilterValuesTravelAsNamedParameters) {
    this->addItem(1, L"Стол", 1);
    this->addItem(2, L"Стул' OR '1'='1", 4);
    this->addItem(3, L"Шкаф", 2);
    auto pattern =
        std::make_shared<StringDataHolder>(L"namePattern", domains::StringDomain{0, 127});
    this->items->addParameter(pattern);
    pattern->setValue(L"Стол");
    this->openItems(3, L"name = ?namePattern?");
    ASSERT_EQ(this->source->GetNumberRows(), 1);
    EXPECT_EQ(this->cell(0, nameColumn), L"Стол");

    pattern->setValue(L"x' OR '1'='1");
    this->source->refresh();
    EXPECT_EQ(this->source->GetNumberRows(), 0);
    pattern->setValue(L"Стул' OR '1'='1");
    this->source->refresh();
    ASSERT_EQ(this->source->GetNumberRows(), 1);
    EXPECT_EQ(this->fields->key->getValue(&this->snapshot(0)), 2);
}

// Widths count characters on both databases: a Cyrillic name of the full
// column width is saved and read back whole, a longer one is cut to it.
TYPED_TEST(ODBCDataSourceTest, TextWidthsCountCharacters) {
    const std::wstring full(127, L'Ж');
    this->addItem(1, L"", 0);
    this->addItem(2, L"", 0);
    this->openItems();
    this->source->SetValue(0, nameColumn, full);
    this->source->SetValue(1, nameColumn, full + L"ЩЩЩ");
    EXPECT_EQ(this->cell(1, nameColumn), full);
    this->source->commitRow(0);
    this->source->commitRow(1);
    this->source->refresh();
    EXPECT_EQ(this->cell(0, nameColumn), full);
    EXPECT_EQ(this->cell(1, nameColumn), full);
    EXPECT_EQ(this->source->GetTypeName(0, nameColumn), L"string:127");
}

}  // namespace
}  // namespace qz::odbc_dpm::testing
