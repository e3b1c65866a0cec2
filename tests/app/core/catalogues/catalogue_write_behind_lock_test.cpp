// Catalogue writes behind another desktop's lock, desktop B a process of its
// own that holds a row in its write (on PostgreSQL SELECT … FOR UPDATE, on
// SQLite a write that holds the file): each write of desktop A (a record
// dialog's OK, a delete, a folder action, a row dropped on a folder) runs
// once more by itself, then ends in the program's words with nothing
// written, then or by a later save; what the user typed stays in the open
// dialog, and one more OK once B let go stores it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "app/core/catalogues/catalogue_commands.h"
#include "app/core/catalogues/catalogue_controller.h"
#include "app/core/catalogues/catalogue_descriptions.h"
#include "app/core/catalogues/catalogue_store.h"
#include "app/core/catalogues/rubric_edits.h"
#include "app/core/database/app_database_fixture.h"
#include "app/core/catalogues/recording_page_view.h"
#include "app/core/catalogues/row_holder.h"
#include "app/core/catalogues/rubric_fixtures.h"
#include "app/core/orders/desktop_process.h"
#include "app/core/orders/desktop_signals.h"
#include "app/core/orders/order_operations.h"
#include "odbc/concurrent_write.h"
#include "odbc_persistence/user_write.h"
#include "pvn/pvn_classes.h"
#include "tools/translation.h"

namespace qz::Tavrin::testing {
namespace {

using pvn::SheetBalance;

// What a record's dialog does as the user works it: the typing, then OK;
// while OK is refused, the dialog stays open with what was typed, the user
// waits for the other desktop (betweenOks) and presses OK once more.
template <class T>
struct DialogUser {
    std::function<void(T&)> type;
    std::function<void()> betweenOks;
    int oks = 0;
    std::vector<std::shared_ptr<T>> shown;

    catalogue::EditRecord<T> edit() {
        return [this](const std::shared_ptr<T>& record, const catalogue::OkStep& onOk) {
            shown.push_back(record);
            type(*record);
            for (;;) {
                ++oks;
                if (onOk()) return true;
                if (oks == 2) return false;  // Cancel after a second refusal
                betweenOks();
            }
        };
    }
};

template <class Backend>
class CatalogueBehindLockTest : public AppDatabaseTest<Backend> {
protected:
    static constexpr bool sqlite = std::is_same_v<Backend, SqliteBackend>;

    // 16 sheets of L1830 of «ЛДСП Бук» in stock; desktop A gives up a wait
    // for a lock after about a second.
    void SetUp() override {
        AppDatabaseTest<Backend>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        if constexpr (sqlite)
            writeDsnFile(this->scratch, {"Driver=SQLite3", "Database=" + this->backend.databaseFile.string(),
                                         "FKSupport=1", "Timeout=1000"});
        this->app = std::make_unique<ApplicationData>();
        this->app->serverWaitLimits.lockWaitMs = 1000;
        this->app->openDatabase(this->folderText());
        tool = cutting::testing::machine(0.004);
        board = pvn::testing::material(L"ЛДСП Бук");
        stock = sheetStockOf(board, tool);
        stock->sheetBatch->quantity = 16;
        stock->sheetBatch->sheetScheme->label = L"L1830";
        this->template save<cutting::ToolClass>(tool);
        this->template save<pvn::MaterialClass>(board);
        this->template save<pvn::SheetBalanceClass>(stock);
    }

    // Desktop B holds the row of that key in its write until release().
    void holdRow(const std::wstring& table, std::int32_t key) {
        holder = std::make_unique<RowHolder>(this->scratch / ("hold" + std::to_string(++holds)),
                                             this->folderText(), sqlite, table, key);
    }
    void release() { holder.reset(); }

    void TearDown() override {
        holder.reset();
        AppDatabaseTest<Backend>::TearDown();
    }

    std::wstring stored(const std::wstring& query) {
        const auto values = this->column(query);
        return values.empty() ? L"(none)" : values[0];
    }
    std::wstring stockColumn(const wchar_t* table, const wchar_t* column, std::int32_t key) {
        return stored(L"SELECT " + std::wstring(column) + L" FROM " + table + L" WHERE id = " + std::to_wstring(key));
    }

    CatalogueDatabase catalogueA() { return {this->app->getDataConnection(), this->app->getValueRegistry()}; }

    std::shared_ptr<cutting::Tool> tool;
    std::shared_ptr<pvn::Material> board;
    std::shared_ptr<SheetBalance> stock;
    std::unique_ptr<RowHolder> holder;
    int holds = 0;
};

TYPED_TEST_SUITE(CatalogueBehindLockTest, Backends, BackendNames);

const std::wstring& concurrentText() {
    static const std::wstring text = tools::translate(odbc::concurrentChangeText);
    return text;
}

// «Листы» opened and given code L1830E and Остаток 12, a new stock record of
// the held material, a material renamed «ЛДСП Белый 16мм»: the first OK
// says in Russian that another desktop is changing the data, nothing is
// stored, the dialog still holds what was typed; the OK after B let go
// stores it, once.
TYPED_TEST(CatalogueBehindLockTest, ARecordDialogsOkBehindAHeldRowKeepsWhatWasTypedForTheNextOk) {
    const std::int32_t stockKey = this->stock->getId();
    const std::int32_t batchKey = this->stock->sheetBatch->getId();
    const std::int32_t boardKey = this->board->getId();

    {
        SCOPED_TRACE("«Листы» opened, code and quantity typed, the batch row held");
        StoredRecords<pvn::SheetBalanceClass> records(this->catalogueA());
        DialogUser<SheetBalance> user;
        user.type = [](SheetBalance& record) {
            record.sheetBatch->sheetScheme->label = L"L1830E";
            record.sheetBatch->quantity = 12;
        };
        user.betweenOks = [&] {
            EXPECT_EQ(this->stockColumn(L"SheetBatchScheme", L"quantity", batchKey), L"16");
            EXPECT_EQ(user.shown.back()->sheetBatch->quantity, 12);
            EXPECT_EQ(user.shown.back()->sheetBatch->sheetScheme->label, L"L1830E");
            this->release();
        };
        const auto description = catalogue::sheetStockCatalogue(user.edit());
        RecordingPageView view;
        view.cursorKey = stockKey;
        catalogue::CatalogueController controller(description, records, view);
        this->holdRow(L"SheetBatchScheme", batchKey);
        controller.command(catalogue::openRecord);
        EXPECT_EQ(user.oks, 2);
        EXPECT_EQ(view.boxes, std::vector<std::wstring>{concurrentText()});
        EXPECT_EQ(this->stockColumn(L"SheetBatchScheme", L"quantity", batchKey), L"12");
        EXPECT_EQ(this->stockColumn(L"SheetScheme", L"label", this->stock->sheetBatch->sheetScheme->getId()),
                  L"L1830E");
        EXPECT_EQ(view.refreshes, 1);
    }

    {
        SCOPED_TRACE("a new stock record of the material, whose row is held");
        StoredRecords<pvn::SheetBalanceClass> records(this->catalogueA());
        DialogUser<SheetBalance> user;
        user.type = [&](SheetBalance& record) { typeNewSheetStock(record, this->board, this->tool); };
        user.betweenOks = [&] {
            EXPECT_EQ(this->stored(L"SELECT COUNT(*) FROM SheetScheme WHERE label = 'L2070N'"), L"0");
            this->release();
        };
        const auto description = catalogue::sheetStockCatalogue(user.edit());
        RecordingPageView view;
        catalogue::CatalogueController controller(description, records, view);
        this->holdRow(L"Material", boardKey);
        controller.command(catalogue::addRecord);
        EXPECT_EQ(user.oks, 2);
        EXPECT_EQ(view.boxes, std::vector<std::wstring>{concurrentText()});
        EXPECT_EQ(this->stored(L"SELECT COUNT(*) FROM SheetScheme WHERE label = 'L2070N'"), L"1");
        EXPECT_EQ(this->stored(L"SELECT COUNT(*) FROM SheetBalance"), L"2");
    }

    {
        SCOPED_TRACE("the material renamed, its row held");
        StoredRecords<pvn::MaterialClass> records(this->catalogueA());
        DialogUser<pvn::Material> user;
        user.type = [](pvn::Material& material) { material.name = L"ЛДСП Белый 16мм"; };
        user.betweenOks = [&] {
            EXPECT_EQ(this->stockColumn(L"Material", L"name", boardKey), L"ЛДСП Бук");
            EXPECT_EQ(user.shown.back()->name, L"ЛДСП Белый 16мм");
            this->release();
        };
        const auto description = catalogue::materialsCatalogue(false, user.edit());
        RecordingPageView view;
        view.cursorKey = boardKey;
        catalogue::CatalogueController controller(description, records, view);
        this->holdRow(L"Material", boardKey);
        controller.command(catalogue::openRecord);
        EXPECT_EQ(user.oks, 2);
        EXPECT_EQ(view.boxes, std::vector<std::wstring>{concurrentText()});
        EXPECT_EQ(this->stockColumn(L"Material", L"name", boardKey), L"ЛДСП Белый 16мм");
    }
}

// Delete, «Удалить остаток?» Да, while B holds the stock row: the box in
// Russian, the record still there; Delete again after B let go deletes it.
TYPED_TEST(CatalogueBehindLockTest, ADeleteBehindAHeldRowSaysSoAndTheNextDeleteDeletes) {
    const std::int32_t stockKey = this->stock->getId();
    this->stock.reset();  // held by nobody in memory, as a page's rows leave it
    StoredRecords<pvn::SheetBalanceClass> records(this->catalogueA());
    DialogUser<SheetBalance> nobody;
    const auto description = catalogue::sheetStockCatalogue(nobody.edit());
    RecordingPageView view;
    view.cursorKey = stockKey;
    catalogue::CatalogueController controller(description, records, view);

    this->holdRow(L"SheetBalance", stockKey);
    controller.command(catalogue::deleteRecord);
    EXPECT_EQ(view.boxes, std::vector<std::wstring>{concurrentText()});
    EXPECT_EQ(this->rows(L"SheetBalance"), 1);
    EXPECT_EQ(view.refreshes, 0);
    this->release();

    controller.command(catalogue::deleteRecord);
    EXPECT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(this->rows(L"SheetBalance"), 0);
}

// A folder renamed and a folder added under it while B holds the folder's
// row: refused in Russian with the stored name and list kept in memory, so
// that the same name given again after B let go is saved, and the new folder
// is no ghost that a later save would store unseen.
TYPED_TEST(CatalogueBehindLockTest, AFolderActionBehindAHeldFolderSaysSoAndTheSameNameIsSavedNext) {
    odbc::Connection& data = this->app->getDataConnection();
    const auto root = loadRubricRoot(data, L"sheets", L"Листы");
    const auto folder = addRubric(data, root, root, L"Плиты");
    const std::wstring storedName = L"SELECT name FROM Rubric WHERE id = " + std::to_wstring(folder->getId());

    this->holdRow(L"Rubric", folder->getId());
    try {
        renameRubric(data, root, folder, L"ЛДСП");
        ADD_FAILURE() << "the rename went through a held row";
    } catch (const odbc::concurrent_change_error& error) {
        EXPECT_EQ(tools::toWide(error.what()), concurrentText());
    }
    EXPECT_EQ(folder->name, L"Плиты");
    EXPECT_THROW(addRubric(data, root, folder, L"Белые"), odbc::concurrent_change_error);
    EXPECT_TRUE(folder->rubrics.empty());
    EXPECT_EQ(this->stored(storedName), L"Плиты");
    EXPECT_EQ(this->rows(L"Rubric"), 2);
    this->release();

    EXPECT_TRUE(renameRubric(data, root, folder, L"ЛДСП"));
    EXPECT_EQ(this->stored(storedName), L"ЛДСП");
    EXPECT_EQ(this->rows(L"Rubric"), 2);
}

// «Кухни» dragged onto «Столы» while B holds the row of either folder:
// refused in Russian, «Кухни» back in its place in memory and nothing
// stored; the next folder added under the root stores only itself, and the
// same move once B let go is stored.
TYPED_TEST(CatalogueBehindLockTest, AFolderMoveBehindAHeldFolderIsPutBackAndNoLaterSaveStoresIt) {
    odbc::Connection& data = this->app->getDataConnection();
    const struct {
        const char* held;
        const wchar_t* catalogue;
        bool draggedHeld;
    } cases[] = {{"the dragged folder's row held", L"items", true},
                 {"the row of the folder it is dropped on held", L"parts", false}};
    using Paths = std::vector<std::wstring>;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        const auto stored = [&] { return pathsOf(*loadRubricRoot(data, c.catalogue, L"")); };
        const auto root = loadRubricRoot(data, c.catalogue, L"Корень");
        const auto kitchens = addRubric(data, root, root, L"Кухни");
        addRubric(data, root, root, L"Шкафы");
        const auto tables = addRubric(data, root, root, L"Столы");
        const Paths before{L"Кухни", L"Шкафы", L"Столы"};

        this->holdRow(L"Rubric", (c.draggedHeld ? kitchens : tables)->getId());
        try {
            moveRubric(data, root, kitchens, tables);
            ADD_FAILURE() << "the move went through a held row";
        } catch (const odbc::concurrent_change_error& error) {
            EXPECT_EQ(tools::toWide(error.what()), concurrentText());
        }
        EXPECT_EQ(pathsOf(*root), before);
        this->release();
        EXPECT_EQ(stored(), before);

        addRubric(data, root, root, L"Новая группа");
        EXPECT_EQ(stored(), (Paths{L"Кухни", L"Шкафы", L"Столы", L"Новая группа"}));
        EXPECT_TRUE(moveRubric(data, root, kitchens, tables));
        const Paths moved{L"Шкафы", L"Столы", L"Столы/Кухни", L"Новая группа"};
        EXPECT_EQ(pathsOf(*root), moved);
        EXPECT_EQ(stored(), moved);
    }
}

// A «Листы» row dropped on the folder «Плиты» while B holds the stock
// record's row: refused in Russian with nothing stored. The open order's
// cut map reaches the same sheet format, and its save once B let go stores
// no folder either; the same drop then files the row.
TYPED_TEST(CatalogueBehindLockTest, ARowDropBehindAHeldRecordLeavesNoFolderForTheOrdersSave) {
    odbc::Connection& data = this->app->getDataConnection();
    const auto format = this->stock->sheetBatch->sheetScheme;
    OrderOperations operations(*this->app);
    const auto order = this->app->getCurrentOrder();
    order->parts.emplace_back(cutting::makePartScheme(L"Д", L"Дверь", false, 0.6, 0.4), 2);
    order->parts.back().setMaterial(this->board);
    order->rebuildTasks();
    order->tasks.at(this->board)->patterns.emplace_back(
        pvn::testing::rowsPattern(format, {{order->parts.back().partScheme, 2}}), 1);
    ASSERT_NO_THROW(operations.saveOrder());

    const auto sheets = loadRubricRoot(data, L"sheets", L"Листы");
    const auto folder = addRubric(data, sheets, sheets, L"Плиты");
    const std::wstring folderKey = std::to_wstring(folder->getId());
    const auto storedFolder = [&] { return this->stockColumn(L"SheetScheme", L"rubricId", format->getId()); };
    const std::wstring before = storedFolder();
    ASSERT_NE(before, folderKey);

    StoredRecords<pvn::SheetBalanceClass> records(this->catalogueA());
    DialogUser<SheetBalance> nobody;
    const auto description = catalogue::sheetStockCatalogue(nobody.edit());
    RecordingPageView view;
    view.cursorKey = this->stock->getId();
    catalogue::CatalogueController controller(description, records, view);
    this->holdRow(L"SheetBalance", this->stock->getId());
    controller.moveSelected(folder->getId());
    EXPECT_EQ(view.boxes, std::vector<std::wstring>{concurrentText()});
    this->release();
    EXPECT_EQ(storedFolder(), before);

    ASSERT_NO_THROW(operations.saveOrder());
    EXPECT_EQ(storedFolder(), before);
    EXPECT_EQ(this->app->getCurrentOrder()->tasks.at(this->board)->patterns.front().pattern->sheetScheme, format);

    controller.moveSelected(folder->getId());
    EXPECT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(storedFolder(), folderKey);
}

// On PostgreSQL, desktop C's save of the same stock record queued behind B,
// which holds the batch row, then A's «Листы» OK (Остаток 12) with the
// program's own lock limit: A waits first for C and then for B in one run,
// where the server's limit counts per lock; all its waits, both runs
// together, stay within the budget the program states (twice the limit,
// plus the tolerance of its limits and its own work), where they used to
// add up to three or four limits. Nothing is stored.
TYPED_TEST(CatalogueBehindLockTest, ARecordsOkQueuedBehindAnotherDesktopEndsWithinTheWritesBudget) {
    if constexpr (TestFixture::sqlite) GTEST_SKIP() << "SQLite waits by the file's busy timeout";
    using Clock = std::chrono::steady_clock;
    using namespace std::chrono_literals;
    this->app->serverWaitLimits.lockWaitMs = 4000;
    this->app->reopenConnections();
    const auto budget = odbc_persistence::writeWaitBudget(this->app->getDataConnection()) + 1s;
    const std::int32_t stockKey = this->stock->getId();
    const std::int32_t batchKey = this->stock->sheetBatch->getId();
    this->holdRow(L"SheetBatchScheme", batchKey);

    const Signals signals(this->scratch / "queued");
    std::filesystem::create_directories(this->scratch / "queued");
    const std::wstring folder = this->folderText();
    DesktopProcesses desktops;
    desktops.start([=] {
        ApplicationData data;
        data.openDatabase(folder);
        StoredRecords<pvn::SheetBalanceClass> records({data.getDataConnection(), data.getValueRegistry()});
        const catalogue::Record record = records.load(stockKey);
        catalogue::recordAs<SheetBalance>(record)->sheetBatch->quantity = 14;
        signals.markReady(0);
        try {
            records.save(record);
            return std::string("saved through a held row");
        } catch (const odbc::concurrent_change_error&) {
        }
        return std::string("ok");
    });
    signals.waitReady(1);
    std::this_thread::sleep_for(500ms);  // C is queued first

    StoredRecords<pvn::SheetBalanceClass> records(this->catalogueA());
    const catalogue::Record record = records.load(stockKey);
    catalogue::recordAs<SheetBalance>(record)->sheetBatch->quantity = 12;
    const auto started = Clock::now();
    EXPECT_THROW(records.save(record), odbc::concurrent_change_error);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
    EXPECT_LT(waited, budget) << waited.count() << " ms";
    EXPECT_GT(waited, std::chrono::milliseconds(this->app->serverWaitLimits.lockWaitMs)) << waited.count() << " ms";
    this->release();
    for (const DesktopOutcome& outcome : desktops.wait(std::chrono::seconds(60)))
        EXPECT_EQ(outcome.status, 0) << outcome.report;
    EXPECT_EQ(this->stockColumn(L"SheetBatchScheme", L"quantity", batchKey), L"16");
}

}  // namespace
}  // namespace qz::Tavrin::testing
