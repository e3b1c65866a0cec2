// A catalogue write on one desktop (a «Листы» record's deletion, a folder's
// rename or deletion) while another desktop, a process of its own, is
// inside a short write of its own. On a shared SQLite file such a write used
// to read first and then ask for the write lock that the other held, while
// the other's commit waited for that read to end: each waited out the data
// source's busy timeout and the catalogue write gave up. Every write now
// takes the file's write lock before it reads: it waits for the other's
// write and goes through, and nobody waits longer than that write.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>

#include "app/core/catalogues/catalogue_store.h"
#include "app/core/catalogues/rubric.h"
#include "app/core/catalogues/rubric_edits.h"
#include "app/core/catalogues/rubric_fixtures.h"
#include "app/core/catalogues/row_holder.h"
#include "app/core/database/app_database_fixture.h"
#include "app/core/orders/desktop_process.h"
#include "app/core/orders/desktop_signals.h"
#include "odbc/database_work.h"
#include "odbc/statement.h"
#include "pvn/pvn_classes.h"

namespace qz::Tavrin::testing {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// How long the other desktop stays inside its write, and how long any action
// of either desktop may take: well under the busy timeout (10 s, as shipped).
constexpr auto otherWriteLength = 800ms;
constexpr auto actionLimit = 3s;

std::chrono::milliseconds since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

template <class Backend>
class CatalogueWriteBesideAWriteTest : public AppDatabaseTest<Backend> {
protected:
    // Two «Листы» stock records of one board, and the folders «Плиты» and
    // «Плиты/ЛДСП» of «Листы»; the data source waits 10 s for a busy file.
    void SetUp() override {
        AppDatabaseTest<Backend>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        this->start();
        const auto tool = cutting::testing::machine(0.004);
        const auto board = pvn::testing::material(L"ЛДСП Бук");
        this->template save<cutting::ToolClass>(tool);
        this->template save<pvn::MaterialClass>(board);
        const auto deleted = sheetStockOf(board, tool);
        const auto kept = sheetStockOf(board, tool);
        this->template save<pvn::SheetBalanceClass>(deleted);
        this->template save<pvn::SheetBalanceClass>(kept);
        deletedStockKey = deleted->getId();
        keptBatchKey = kept->sheetBatch->getId();
        root = loadRubricRoot(this->app->getDataConnection(), L"sheets", L"Листы");
        plates = addRubric(this->app->getDataConnection(), root, root, L"Плиты");
        addRubric(this->app->getDataConnection(), root, plates, L"ЛДСП");
    }

    void TearDown() override {
        plates.reset();
        root.reset();
        AppDatabaseTest<Backend>::TearDown();
    }

    // Another desktop opens the database and begins a write of its own (one
    // more sheet of the kept stock record), tells the test, stays inside the
    // write for otherWriteLength and commits; then this desktop's action
    // runs. Each ends within actionLimit, the action without an error and,
    // on SQLite, held until the other's commit.
    void actBesideAnotherDesktopsWrite(const std::function<void()>& action) {
        const std::filesystem::path signalFolder = this->scratch / ("writing" + std::to_string(++writes));
        std::filesystem::create_directories(signalFolder);
        const Signals signals(signalFolder);
        const std::wstring folder = this->folderText();
        const std::wstring write =
            L"UPDATE SheetBatchScheme SET quantity = quantity + 1 WHERE id = " + std::to_wstring(keptBatchKey);
        DesktopProcesses other;
        other.start([=] {
            ApplicationData data;
            data.openDatabase(folder);
            odbc::Connection& connection = data.getDataConnection();
            const auto began = Clock::now();
            odbc::writeToDatabase(connection, [&] {
                odbc::Statement statement(connection);
                statement.setText(write);
                statement.execute(true);
                signals.raise("inside");
                std::this_thread::sleep_for(otherWriteLength);
            });
            const auto took = since(began);
            if (took > actionLimit) return "the other desktop's write took " + std::to_string(took.count()) + " ms";
            return std::string("ok");
        });
        signals.waitFor("inside");
        const auto began = Clock::now();
        std::string failure;
        try {
            action();
        } catch (const std::exception& error) {
            failure = error.what();
        }
        const auto took = since(began);
        // On SQLite the action waited for the other's write to commit; on
        // PostgreSQL the two touch different rows and neither waits.
        if constexpr (std::is_same_v<Backend, SqliteBackend>)
            EXPECT_GT(took.count(), std::chrono::milliseconds(otherWriteLength / 2).count())
                << "ms this desktop's action took, which the other's write should have held";
        EXPECT_TRUE(failure.empty()) << failure;
        EXPECT_LT(took.count(), std::chrono::milliseconds(actionLimit).count()) << "ms this desktop's action took";
        for (const DesktopOutcome& outcome : other.wait(std::chrono::seconds(60)))
            EXPECT_EQ(outcome.status, 0) << outcome.report;
        EXPECT_EQ(this->column(L"SELECT quantity FROM SheetBatchScheme WHERE id = " + std::to_wstring(keptBatchKey)),
                  std::vector<std::wstring>{std::to_wstring(7 + writes)});
    }

    std::int32_t deletedStockKey = 0;
    std::int32_t keptBatchKey = 0;
    std::shared_ptr<Rubric> root;
    std::shared_ptr<Rubric> plates;
    int writes = 0;
};

TYPED_TEST_SUITE(CatalogueWriteBesideAWriteTest, Backends, BackendNames);

// Each write of the catalogues while the other desktop is inside its write:
// a «Листы» stock record deleted through its page's records, the folder
// «Плиты» renamed, then deleted with its subfolder (after the
// connections were opened anew, as after a lost connection). Each waits for
// that write alone and goes through.
TYPED_TEST(CatalogueWriteBesideAWriteTest, ADeletionOrAFolderEditWaitsForTheOtherDesktopsWriteAloneAndGoesThrough) {
    odbc::Connection& data = this->app->getDataConnection();
    StoredRecords<pvn::SheetBalanceClass> records({data, this->app->getValueRegistry()});
    using Values = std::vector<std::wstring>;
    const struct {
        const char* what;
        std::function<void()> act;
        std::function<void()> check;
    } cases[] = {
        {"a «Листы» stock record deleted", [&] { records.remove(this->deletedStockKey); },
         [&] {
             EXPECT_EQ(this->column(L"SELECT COUNT(*) FROM SheetBalance WHERE id = " + std::to_wstring(this->deletedStockKey)),
                       Values{L"0"});
         }},
        {"a folder renamed", [&] { EXPECT_TRUE(renameRubric(data, this->root, this->plates, L"Плиты 16 мм")); },
         [&] {
             EXPECT_EQ(this->column(L"SELECT name FROM Rubric WHERE id = " + std::to_wstring(this->plates->getId())),
                       Values{L"Плиты 16 мм"});
         }},
        {"a folder deleted with its subfolder, the connections opened anew before",
         [&] {
             this->app->reopenConnections();
             EXPECT_TRUE(deleteRubric(data, this->root, this->plates, nullptr));
         },
         [&] {
             EXPECT_EQ(this->column(L"SELECT COUNT(*) FROM Rubric WHERE name IN ('Плиты 16 мм', 'ЛДСП')"), Values{L"0"});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        this->actBesideAnotherDesktopsWrite(c.act);
        c.check();
    }
}

// A catalogue page's folder tree read while another desktop holds a write
// (on SQLite the file's write lock): the stored root is only read, so the
// page opens at once instead of waiting for the other's write.
TYPED_TEST(CatalogueWriteBesideAWriteTest, AFolderTreeIsReadBesideAnotherDesktopsWriteWithoutWaitingForIt) {
    RowHolder other(this->scratch / "holding", this->folderText(), std::is_same_v<TypeParam, SqliteBackend>,
                    L"SheetBalance", this->deletedStockKey);
    const auto began = Clock::now();
    std::shared_ptr<Rubric> read;
    EXPECT_NO_THROW(read = loadRubricRoot(this->app->getDataConnection(), L"sheets", L"Листы"));
    const auto took = since(began);
    // Waiting for the holder would last the busy timeout or the lock limit.
    EXPECT_LT(took.count(), std::chrono::milliseconds(actionLimit).count()) << "ms the folder tree took";
    ASSERT_TRUE(read);
    EXPECT_EQ(namesOf(read->rubrics), std::vector<std::wstring>{L"Плиты"});
}

}  // namespace
}  // namespace qz::Tavrin::testing
