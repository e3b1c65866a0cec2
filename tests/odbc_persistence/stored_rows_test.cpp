// The rows that saves of the benchmark's kind of order leave stay, column for
// column, those stored beside this test, which the save that wrote one row
// per statement left: a new order, then the same order with one part's size
// changed. The same file serves every backend.
//
// QZ_WRITE_STORED_ROWS=1 rewrites the file from the rows of this run.
#include <cstdlib>
#include <fstream>
#include <set>

#include "support/source_folder.h"
#include "model_database.h"
#include "persistence/id_support.h"
#include "support/row_dump.h"
#include "tools/text.h"

namespace qz::odbc_persistence::testing {
namespace {

const fs::path storedRows =
    qz::testing::sourceTree() / "tests" / "odbc_persistence" / "large_order_rows.txt";
const std::wstring secondSave = L"-- after the part's size changed";

std::vector<std::wstring> readLines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::wstring> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(tools::toWide(line));
    return lines;
}

void writeLines(const fs::path& file, const std::vector<std::wstring>& lines) {
    std::ofstream out(file);
    for (const std::wstring& line : lines) out << tools::toNarrow(line) << '\n';
}

template <class Backend>
class StoredRowsTest : public ModelDatabaseTest<Backend> {
protected:
    void SetUp() override {
        // Keys from 1 in every sequence, whatever ran before in this process.
        persistence::setCurrentIdGenerator(nullptr);
        ModelDatabaseTest<Backend>::SetUp();
    }
    void TearDown() override {
        ModelDatabaseTest<Backend>::TearDown();
        persistence::setCurrentIdGenerator(nullptr);
    }
};
TYPED_TEST_SUITE(StoredRowsTest, Backends, BackendNames);

TYPED_TEST(StoredRowsTest, LargeOrderLeavesTheStoredRows) {
    LargeOrder made = makeLargeOrder(24, 4);
    this->saveCatalogue(made.catalogue);
    this->template save<pvn::OrderClass>(made.order);
    std::vector<std::wstring> rows = dumpRows(*this->connection, true);

    auto& scheme = *made.order->parts[3].partScheme;
    scheme.setWidth(scheme.getWidth() + 0.015);
    this->template save<pvn::OrderClass>(made.order);
    rows.push_back(secondSave);
    for (const std::wstring& row : dumpRows(*this->connection, true)) rows.push_back(row);

    if (std::getenv("QZ_WRITE_STORED_ROWS")) writeLines(storedRows, rows);
    const auto expected = readLines(storedRows);
    ASSERT_EQ(rows.size(), expected.size()) << storedRows;
    for (std::size_t i = 0; i < rows.size(); ++i)
        ASSERT_EQ(tools::toNarrow(rows[i]), tools::toNarrow(expected[i])) << "line " << i + 1;
}

// A row's line without its key ("ID=..." first) and, for the rows of the
// tasks' parts, without the batch they name.
std::wstring withoutKeys(const std::wstring& row) {
    std::wstring result = row;
    const auto key = result.find(L" ID=");
    if (key != std::wstring::npos) result.erase(key, result.find(L' ', key + 1) - key);
    if (result.rfind(L"PARTSOFORDERTASK:", 0) == 0) result.erase(result.find(L" VALUEID="));
    return result;
}

// The value of a column in a row's line.
std::wstring valueOf(const std::wstring& row, const std::wstring& column) {
    const auto start = row.find(L" " + column + L"=") + column.size() + 2;
    return row.substr(start, row.find(L' ', start) - start);
}

std::set<std::wstring> keysOf(const std::vector<std::wstring>& rows, const std::wstring& table,
                              const std::wstring& column) {
    std::set<std::wstring> keys;
    for (const std::wstring& row : rows)
        if (row.rfind(table + L":", 0) == 0) keys.insert(valueOf(row, column));
    return keys;
}

// Giving every part a new batch (as the tasks' parts of the order are made
// afresh): the next save adds the new batches, points the tasks' rows at
// them and deletes the old ones by groups of keys; no other row changes.
TYPED_TEST(StoredRowsTest, NewPartBatchesChangeOnlyThePartBatches) {
    LargeOrder made = makeLargeOrder(24, 4);
    this->saveCatalogue(made.catalogue);
    this->template save<pvn::OrderClass>(made.order);
    const std::vector<std::wstring> before = dumpRows(*this->connection, true);

    for (const auto& [material, task] : made.order->tasks) {
        task->parts.clear();
        made.order->partsOfMaterial(*task);
    }
    const LogWatch log;
    this->template save<pvn::OrderClass>(made.order);
    const auto statements = log.statementLines();
    const std::vector<std::wstring> after = dumpRows(*this->connection, true);

    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        const bool batchRow = after[i].rfind(L"PARTBATCHSCHEME:", 0) == 0 ||
                              after[i].rfind(L"PARTSOFORDERTASK:", 0) == 0;
        if (batchRow)
            EXPECT_EQ(tools::toNarrow(withoutKeys(after[i])), tools::toNarrow(withoutKeys(before[i])));
        else if (after[i].rfind(L"ORDERS:", 0) == 0)
            // The order's change count is raised by the save of its batches.
            EXPECT_EQ(tools::toNarrow(after[i]), tools::toNarrow(before[i].substr(0, before[i].size() - 1) + L"2"));
        else
            EXPECT_EQ(tools::toNarrow(after[i]), tools::toNarrow(before[i]));
    }
    // The tasks name exactly the batches stored, all of them new.
    const auto oldBatches = keysOf(before, L"PARTBATCHSCHEME", L"ID");
    const auto newBatches = keysOf(after, L"PARTBATCHSCHEME", L"ID");
    EXPECT_EQ(keysOf(after, L"PARTSOFORDERTASK", L"VALUEID"), newBatches);
    for (const std::wstring& key : oldBatches) EXPECT_EQ(newBatches.count(key), 0u) << tools::toNarrow(key);

    // The old batches: one read, one clearing of their links, one delete.
    std::size_t batchStatements = 0;
    for (const std::wstring& line : statements)
        if (tools::toUpper(line).find(L"PARTBATCHSCHEME") != std::wstring::npos) ++batchStatements;
    EXPECT_LE(batchStatements, 4u);  // with the insert of the new ones
    EXPECT_EQ(statementsStartingWith(log, L"DELETE").size(), 1u);
}

// Rebuilding the tasks of an unchanged order keeps every batch: the save
// after it (a task or report page shown) writes no row at all; a part whose
// quantity changed gets one new batch in place of its old one.
TYPED_TEST(StoredRowsTest, RebuiltTasksKeepTheirUnchangedBatches) {
    LargeOrder made = makeLargeOrder(24, 4);
    this->saveCatalogue(made.catalogue);
    this->template save<pvn::OrderClass>(made.order);
    const std::vector<std::wstring> before = dumpRows(*this->connection, true);

    made.order->rebuildTasks();
    {
        const LogWatch log;
        this->template save<pvn::OrderClass>(made.order);
        for (const wchar_t* kind : {L"INSERT", L"UPDATE", L"DELETE"})
            EXPECT_TRUE(statementsStartingWith(log, kind).empty()) << tools::toNarrow(kind);
        EXPECT_EQ(dumpRows(*this->connection, true), before);
    }

    auto& part = made.order->parts[5];
    part.setQuantity(part.quantity + 1);
    made.order->rebuildTasks();
    this->template save<pvn::OrderClass>(made.order);
    const std::vector<std::wstring> after = dumpRows(*this->connection, true);
    const auto oldBatches = keysOf(before, L"PARTBATCHSCHEME", L"ID");
    const auto newBatches = keysOf(after, L"PARTBATCHSCHEME", L"ID");
    EXPECT_EQ(keysOf(after, L"PARTSOFORDERTASK", L"VALUEID"), newBatches);
    ASSERT_EQ(newBatches.size(), oldBatches.size());
    std::size_t kept = 0;
    for (const std::wstring& key : newBatches) kept += oldBatches.count(key);
    EXPECT_EQ(kept, oldBatches.size() - 1);
}

}  // namespace
}  // namespace qz::odbc_persistence::testing
