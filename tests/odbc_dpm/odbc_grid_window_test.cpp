// The source under a real data grid, with keys through the toolkit: rows are
// written when the cursor leaves them, and a refused row keeps the cursor.
#include <wx/frame.h>
#include <wx/uiaction.h>

#include "dpm/data_grid.h"
#include "odbc/deleted_elsewhere.h"
#include "tools/translation.h"
#include "item_table.h"
#include "support/wx_test.h"

namespace qz::odbc_dpm::testing {
namespace {

using Cell = std::pair<int, int>;

template <class Backend>
class ODBCGridWindowTest : public ItemGridTest<Backend> {
protected:
    void SetUp() override {
        ItemGridTest<Backend>::SetUp();
        if (::testing::Test::IsSkipped() || ::testing::Test::HasFailure()) return;
        this->run(L"INSERT INTO Item (id, name, quantity) VALUES (1, 'Стол', 1)");
        this->run(L"INSERT INTO Item (id, name, quantity) VALUES (2, 'Стул', 4)");
        this->openItems();
        frame = new wxFrame(nullptr, wxID_ANY, L"Изделия", wxDefaultPosition, wxSize(640, 360));
        grid = new dpm::DataGrid(frame, *this->source);
        frame->Show();
        wx::testing::yieldFor(50);
        wx::testing::focusAndYield(grid->GetGridWindow());
    }
    void TearDown() override {
        if (frame) frame->Destroy();
        wx::testing::yieldFor(20);
        ItemGridTest<Backend>::TearDown();
    }

    void press(int key) { wx::testing::pressKey(key); }
    void type(const char* text) { wx::testing::typeText(text); }
    Cell cursor() const { return {grid->GetGridCursorRow(), grid->GetGridCursorCol()}; }

    wxFrame* frame = nullptr;
    dpm::DataGrid* grid = nullptr;
};
TYPED_TEST_SUITE(ODBCGridWindowTest, Backends, BackendNames);

TYPED_TEST(ODBCGridWindowTest, EditedRowIsWrittenWhenTheCursorLeavesIt) {
    this->grid->GoToCell(0, nameColumn);
    {
        const LogWatch log;
        const CommitCounter counter(*this->connection);
        this->press(WXK_DOWN);  // an unchanged row: nothing to write
        EXPECT_EQ(this->cursor(), Cell(1, nameColumn));
        EXPECT_TRUE(log.statementLines().empty());
        EXPECT_EQ(counter.commits(), 0);
    }

    this->press(WXK_RETURN);  // the editor opens on the name
    ASSERT_TRUE(this->grid->IsCellEditControlEnabled());
    this->press(WXK_END);
    this->type("XL");
    this->press(WXK_RETURN);  // stored, and on to the quantity
    EXPECT_EQ(this->cursor(), Cell(1, quantityColumn));
    EXPECT_TRUE(this->snapshot(1).modified);
    {
        const LogWatch log;
        const CommitCounter counter(*this->connection);
        this->press(WXK_UP);
        EXPECT_EQ(this->cursor(), Cell(0, quantityColumn));
        EXPECT_EQ(statementsStartingWith(log, L"UPDATE").size(), 1u);
        EXPECT_EQ(log.statementLines().size(), 1u);
        EXPECT_EQ(counter.commits(), 1);
    }
    EXPECT_EQ(this->committedItems(), (std::vector<std::wstring>{L"1|Стол|1", L"2|СтулXL|4"}));
}

TYPED_TEST(ODBCGridWindowTest, NewRowIsInsertedOnLeavingItAndARefusalKeepsTheCursor) {
    this->grid->GoToCell(1, nameColumn);
    this->press(WXK_INSERT);
    ASSERT_EQ(this->source->GetNumberRows(), 3);
    EXPECT_EQ(this->grid->GetNumberRows(), 3);
    EXPECT_EQ(this->cursor(), Cell(2, nameColumn));
    this->prepareNewRow(2, 2);  // the key of the second row
    this->press(WXK_RETURN);
    this->type("Polka");
    this->press(WXK_RETURN);

    this->press(WXK_UP);  // refused: the box, and the cursor stays
    ASSERT_EQ(this->sink.messages.size(), 1u);
    EXPECT_EQ(this->sink.messages[0].title, L"Ошибка");
    EXPECT_EQ(this->cursor().first, 2);
    EXPECT_TRUE(this->snapshot(2).isNew);
    this->press(WXK_LEFT);  // moving within the row still works
    EXPECT_EQ(this->cursor(), Cell(2, nameColumn));

    this->prepareNewRow(2, 3);
    this->press(WXK_UP);
    EXPECT_EQ(this->cursor(), Cell(1, nameColumn));
    EXPECT_FALSE(this->snapshot(2).isNew);
    EXPECT_EQ(this->sink.messages.size(), 1u);
    EXPECT_EQ(this->committedItems(),
              (std::vector<std::wstring>{L"1|Стол|1", L"2|Стул|4", L"3|Polka|0"}));
}

// A new row whose key the page never set: one box, the row and the cursor
// kept, nothing written; once keyed, it is saved.
TYPED_TEST(ODBCGridWindowTest, NewRowWithoutKeyIsShownOnceAndKept) {
    this->grid->GoToCell(1, nameColumn);
    this->press(WXK_INSERT);
    ASSERT_EQ(this->source->GetNumberRows(), 3);
    this->press(WXK_RETURN);
    this->type("Polka");
    this->press(WXK_RETURN);
    {
        const LogWatch log;
        this->press(WXK_UP);
        EXPECT_TRUE(log.statementLines().empty());
    }
    ASSERT_EQ(this->sink.messages.size(), 1u);
    EXPECT_EQ(this->sink.messages[0].title, L"Ошибка");
    EXPECT_NE(this->sink.messages[0].text.find(L"не задан ее ключ"), std::wstring::npos);
    EXPECT_EQ(this->cursor().first, 2);
    EXPECT_TRUE(this->snapshot(2).isNew);

    this->prepareNewRow(2, 3);
    this->press(WXK_UP);
    EXPECT_EQ(this->cursor().first, 1);
    EXPECT_EQ(this->sink.messages.size(), 1u);
    EXPECT_EQ(this->committedItems(),
              (std::vector<std::wstring>{L"1|Стол|1", L"2|Стул|4", L"3|Polka|0"}));
}

TYPED_TEST(ODBCGridWindowTest, DeleteKeyRemovesRowsAndANewOneTouchesNothing) {
    this->grid->GoToCell(1, nameColumn);
    this->press(WXK_INSERT);
    ASSERT_EQ(this->source->GetNumberRows(), 3);
    {
        const LogWatch log;
        this->press(WXK_DELETE);  // never saved
        EXPECT_TRUE(log.statementLines().empty());
    }
    EXPECT_EQ(this->grid->GetNumberRows(), 2);
    EXPECT_EQ(this->cursor().first, 1);

    const CommitCounter counter(*this->connection);
    this->grid->GoToCell(0, nameColumn);
    this->press(WXK_DELETE);
    EXPECT_EQ(counter.commits(), 1);
    ASSERT_EQ(this->grid->GetNumberRows(), 1);
    EXPECT_EQ(this->grid->GetCellValue(0, nameColumn), L"Стул");
    EXPECT_EQ(this->committedItems(), (std::vector<std::wstring>{L"2|Стул|4"}));
}

// Another connection deletes rows the grid still shows: a name typed into
// one is refused on leaving the row, in the program's words, with nothing
// stored back and the stored rows shown; Delete on another says it is gone
// already, and the row goes.
TYPED_TEST(ODBCGridWindowTest, ARowAnotherConnectionDeletedIsNotStoredBackAndGoesFromTheGrid) {
    const auto other = this->openConnection(true);
    this->run(*other, L"DELETE FROM Item WHERE id = 2");
    this->grid->GoToCell(1, nameColumn);
    this->press(WXK_RETURN);
    this->press(WXK_END);
    this->type("XL");
    this->press(WXK_RETURN);
    this->press(WXK_UP);
    ASSERT_EQ(this->sink.messages.size(), 1u);
    EXPECT_EQ(this->sink.messages[0].text, tools::translate(odbc::recordDeletedElsewhereText));
    EXPECT_EQ(this->grid->GetNumberRows(), 1);
    EXPECT_EQ(this->grid->GetCellValue(0, nameColumn), L"Стол");
    EXPECT_EQ(this->committedItems(), std::vector<std::wstring>{L"1|Стол|1"});

    this->run(*other, L"DELETE FROM Item WHERE id = 1");
    this->grid->GoToCell(0, nameColumn);
    this->press(WXK_DELETE);
    ASSERT_EQ(this->sink.messages.size(), 2u);
    EXPECT_EQ(this->sink.messages[1].text, tools::translate(odbc::recordAlreadyDeletedText));
    EXPECT_EQ(this->grid->GetNumberRows(), 0);
    EXPECT_TRUE(this->committedItems().empty());
}

}  // namespace
}  // namespace qz::odbc_dpm::testing
