// The rows that saves of the benchmark's kind of order leave stay, column for
// column, those stored beside this test, which the save that wrote one row
// per statement left: a new order, then the same order with one part's size
// changed. The same file serves every backend.
//
// QZ_WRITE_STORED_ROWS=1 rewrites the file from the rows of this run.
#include <cstdlib>
#include <fstream>

#include "support/source_folder.h"
#include "model_database.h"
#include "persistence/id_support.h"
#include "row_dump.h"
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

}  // namespace
}  // namespace qz::odbc_persistence::testing
