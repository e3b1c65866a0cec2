// A «Листы» folder that desktop B, a process of its own, deleted while
// desktop A's tree still shows it, on both databases: every folder action
// of A that would write it is refused in Russian with nothing stored (the
// folder's row is never inserted again) and A's folders in memory as they
// were; no record is stored in it (a row dropped on it stays where it is
// stored, a new record's dialog stays open for the folder then selected).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "app/core/catalogues/catalogue_commands.h"
#include "app/core/catalogues/catalogue_controller.h"
#include "app/core/catalogues/catalogue_descriptions.h"
#include "app/core/catalogues/catalogue_queries.h"
#include "app/core/catalogues/catalogue_store.h"
#include "app/core/catalogues/record_refusals.h"
#include "app/core/catalogues/recording_page_view.h"
#include "app/core/catalogues/rubric_edits.h"
#include "app/core/catalogues/rubric_fixtures.h"
#include "app/core/database/app_database_fixture.h"
#include "app/core/orders/desktop_process.h"
#include "app/core/orders/desktop_signals.h"
#include "app/core/orders/other_desktop.h"
#include "odbc/statement.h"
#include "pvn/pvn_classes.h"
#include "tools/text.h"
#include "tools/translation.h"

namespace qz::Tavrin::testing {
namespace {

using Paths = std::vector<std::wstring>;

template <class Backend>
class FolderDeletedElsewhereTest : public AppDatabaseTest<Backend> {
protected:
    // «Листы»: «Склад 1» with the stock record R5 (7 sheets of «ЛДСП Бук»)
    // and «Склад 2» with «Склад 2/Ячейка»; B then deletes «Склад 2» (with
    // «Ячейка»), A's tree still shows both.
    void SetUp() override {
        AppDatabaseTest<Backend>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        odbc::Connection& data = this->start().getDataConnection();
        root = loadRubricRoot(data, L"sheets", L"Листы");
        first = addRubric(data, root, root, L"Склад 1");
        gone = addRubric(data, root, root, L"Склад 2");
        goneChild = addRubric(data, root, gone, L"Ячейка");
        tool = cutting::testing::machine(0.004);
        board = pvn::testing::material(L"ЛДСП Бук");
        stock = sheetStockOf(board, tool);
        stock->sheetBatch->sheetScheme->label = L"R5";
        stock->sheetBatch->sheetScheme->rubricId = first->getId();
        this->template save<cutting::ToolClass>(tool);
        this->template save<pvn::MaterialClass>(board);
        this->template save<pvn::SheetBalanceClass>(stock);
        deleteOnB(L"sheets", L"Склад 2");
    }

    // B deletes the folder of that path from its own tree of the catalogue,
    // as «Удалить группу» does.
    void deleteOnB(const std::wstring& catalogue, const std::wstring& path) {
        runOnOtherDesktop(this->folderText(), [catalogue, path](ApplicationData& data) {
            const auto tree = loadRubricRoot(data.getDataConnection(), catalogue, L"");
            deleteRubric(data.getDataConnection(), tree, folderAt(tree, path), nullptr);
        });
    }

    // The stored folder of R5's sheet format.
    std::wstring storedFolderOfR5() {
        return this->column(L"SELECT rubricId FROM SheetScheme WHERE id = " +
                            std::to_wstring(stock->sheetBatch->sheetScheme->getId()))
            .at(0);
    }

    CatalogueDatabase catalogueA() { return {this->app->getDataConnection(), this->app->getValueRegistry()}; }

    std::shared_ptr<cutting::Tool> tool;
    std::shared_ptr<pvn::Material> board;
    std::shared_ptr<pvn::SheetBalance> stock;

    Paths stored() { return pathsOf(*loadRubricRoot(this->app->getDataConnection(), L"sheets", L"Листы")); }

    std::shared_ptr<Rubric> root, first, gone, goneChild;
};

TYPED_TEST_SUITE(FolderDeletedElsewhereTest, Backends, BackendNames);

// Each folder action that would write «Склад 2» (or «Ячейка») again:
// adding a folder under it, renaming it, dragging a folder into
// or out of it, dragging it, deleting it. The words say what happened,
// A's tree in memory is as it was (for the window to show the stored
// folders), the rows of the table are B's and no row is inserted.
TYPED_TEST(FolderDeletedElsewhereTest, EveryFolderActionOnAFolderGoneIsRefusedAndStoresNothing) {
    odbc::Connection& data = this->app->getDataConnection();
    const auto& root = this->root;
    const auto& first = this->first;
    const auto& gone = this->gone;
    const auto& goneChild = this->goneChild;
    const struct {
        const char* action;
        std::function<void()> run;
    } cases[] = {
        {"a folder added under it", [&] { addRubric(data, root, gone, L"Под-2"); }},
        {"a folder added under its child", [&] { addRubric(data, root, goneChild, L"Под-3"); }},
        {"renamed", [&] { renameRubric(data, root, gone, L"Склад 3"); }},
        {"a folder dragged into it", [&] { moveRubric(data, root, first, gone); }},
        {"its child dragged out of it", [&] { moveRubric(data, root, goneChild, root); }},
        {"dragged into another folder", [&] { moveRubric(data, root, gone, first); }},
        {"deleted", [&] { deleteRubric(data, root, gone, nullptr); }},
        {"its child deleted", [&] { deleteRubric(data, root, goneChild, nullptr); }},
    };
    const Paths shownOnA{L"Склад 1", L"Склад 2", L"Склад 2/Ячейка"};
    const Paths storedByB{L"Склад 1"};
    ASSERT_EQ(this->stored(), storedByB);
    const int rows = this->rows(L"Rubric");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        const LogWatch log;
        try {
            c.run();
            ADD_FAILURE() << "went through";
        } catch (const folder_deleted_elsewhere& refusal) {
            EXPECT_EQ(tools::toWide(refusal.what()), tools::translate(folderDeletedElsewhereText));
        }
        EXPECT_EQ(pathsOf(*root), shownOnA);
        EXPECT_EQ(gone->name, L"Склад 2");
        EXPECT_EQ(this->rows(L"Rubric"), rows);
        EXPECT_EQ(this->stored(), storedByB);
        EXPECT_TRUE(statementsStartingWith(log, L"INSERT").empty());
    }
}

// Where nothing that A's edit writes is gone, the same actions go through
// beside B's deletion: a folder added under «Склад 1» and beside the gone
// one, «Склад 1» renamed.
TYPED_TEST(FolderDeletedElsewhereTest, ActionsOnStoredFoldersGoOnBesideTheDeletion) {
    odbc::Connection& data = this->app->getDataConnection();
    EXPECT_NO_THROW(addRubric(data, this->root, this->first, L"Полка"));
    EXPECT_NO_THROW(addRubric(data, this->root, this->root, L"Новая группа"));
    EXPECT_NO_THROW(renameRubric(data, this->root, this->first, L"Склад А"));
    EXPECT_EQ(this->stored(), (Paths{L"Склад А", L"Склад А/Полка", L"Новая группа"}));
}

// The user types into a record's dialog, then presses OK; while OK is
// refused the dialog stays open, and OK is pressed once more.
template <class T>
struct TypingUser {
    std::function<void(T&)> type;
    int dialogs = 0, oks = 0;

    catalogue::EditRecord<T> edit() {
        return [this](const std::shared_ptr<T>& record, const catalogue::OkStep& onOk) {
            ++dialogs;
            type(*record);
            for (int press = 0; press < 2; ++press) {
                ++oks;
                if (onOk()) return true;
            }
            return false;
        };
    }
};

// The case: R5 dragged onto «Склад 2», which B deleted, then a
// folder «Под-2» added under it. The drop says so once after the tree shows
// the stored folders; R5 stays in «Склад 1», stored and in memory, and is
// on that folder's page; «Под-2» is refused too, and no folder row is
// written again.
TYPED_TEST(FolderDeletedElsewhereTest, ARowDroppedOnAFolderGoneStaysWhereItIsStored) {
    const std::wstring firstKey = std::to_wstring(this->first->getId());
    ASSERT_EQ(this->storedFolderOfR5(), firstKey);
    const int folderRows = this->rows(L"Rubric");
    const LogWatch log;

    StoredRecords<pvn::SheetBalanceClass> records(this->catalogueA());
    TypingUser<pvn::SheetBalance> nobody;
    const auto description = catalogue::sheetStockCatalogue(nobody.edit());
    RecordingPageView view;
    view.cursorKey = this->stock->getId();
    view.folderKey = this->first->getId();
    catalogue::CatalogueController controller(description, records, view);
    controller.moveSelected(this->gone->getId());
    EXPECT_EQ(view.boxes, std::vector<std::wstring>{tools::translate(folderDeletedElsewhereText)});
    EXPECT_EQ(view.storedFoldersShown, 1);
    EXPECT_EQ(this->storedFolderOfR5(), firstKey);
    EXPECT_EQ(this->stock->sheetBatch->sheetScheme->rubricId, this->first->getId());
    EXPECT_EQ(countInFolder(this->app->getDataConnection(), queries::sheetStockInFolder, this->first->getId()), 1);

    EXPECT_THROW(addRubric(this->app->getDataConnection(), this->root, this->gone, L"Под-2"), folder_deleted_elsewhere);
    EXPECT_EQ(this->rows(L"Rubric"), folderRows);
    EXPECT_TRUE(statementsStartingWith(log, L"INSERT").empty());
    EXPECT_EQ(nobody.dialogs, 0);
}

// «Добавить» while A's tree selects a folder B deleted: a «Листы» record and
// a material. The OK says so over the dialog, which stays open with what was
// typed; the tree then selects the top folder, and the second OK stores the
// record there, once.
TYPED_TEST(FolderDeletedElsewhereTest, ANewRecordInAFolderGoneIsStoredByTheNextOkInTheFolderThenSelected) {
    odbc::Connection& data = this->app->getDataConnection();
    const auto materials = loadRubricRoot(data, L"materials", L"Материалы");
    addRubric(data, materials, materials, L"Плиты");
    const std::int32_t goneMaterials = materials->rubrics.back()->getId();
    this->deleteOnB(L"materials", L"Плиты");

    TypingUser<pvn::SheetBalance> stockUser;
    stockUser.type = [this](pvn::SheetBalance& record) {
        typeNewSheetStock(record, this->board, this->tool);
    };
    TypingUser<pvn::Material> materialUser;
    materialUser.type = [](pvn::Material& material) { material.name = L"ЛДСП Белый 16мм"; };
    const struct {
        const char* what;
        std::int32_t goneFolder, topFolder;
        std::function<catalogue::Description()> describe;
        std::function<std::unique_ptr<catalogue::CatalogueRecords>()> records;
        const int& oks;
        std::wstring storedFolder;  // the query of the new record's stored folder
    } cases[] = {
        {"a «Листы» record", this->gone->getId(), this->root->getId(),
         [&] { return catalogue::sheetStockCatalogue(stockUser.edit()); },
         [&] { return std::make_unique<StoredRecords<pvn::SheetBalanceClass>>(this->catalogueA()); },
         stockUser.oks, L"SELECT rubricId FROM SheetScheme WHERE label = 'L2070N'"},
        {"a material", goneMaterials, materials->getId(),
         [&] { return catalogue::materialsCatalogue(false, materialUser.edit()); },
         [&] { return std::make_unique<StoredRecords<pvn::MaterialClass>>(this->catalogueA()); },
         materialUser.oks, L"SELECT rubricId FROM Material WHERE name = 'ЛДСП Белый 16мм'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto description = c.describe();
        const auto records = c.records();
        RecordingPageView view;
        view.folderKey = c.goneFolder;
        view.folderOnceStoredShown = c.topFolder;
        catalogue::CatalogueController controller(description, *records, view);
        controller.command(catalogue::addRecord);
        EXPECT_EQ(c.oks, 2);
        EXPECT_EQ(view.boxes, std::vector<std::wstring>{tools::translate(folderDeletedElsewhereText)});
        EXPECT_EQ(view.storedFoldersShown, 1);
        EXPECT_EQ(this->column(c.storedFolder), std::vector<std::wstring>{std::to_wstring(c.topFolder)});
    }
    EXPECT_EQ(stockUser.dialogs + materialUser.dialogs, 2);
}

// B files R5 into the empty «Склад 3» and holds the folder's row in its
// write (as a record's save does) while A deletes «Склад 3», the page's
// check asked: A's deletion waits for B and counts inside its own write,
// after the lock, so it finds R5 there and refuses; R5 is never left in a
// folder that is gone.
TYPED_TEST(FolderDeletedElsewhereTest, AFolderDeletedWhileARecordIsFiledIntoItCountsThatRecord) {
    using namespace std::chrono_literals;
    odbc::Connection& data = this->app->getDataConnection();
    const auto tree = loadRubricRoot(data, L"sheets", L"Листы");  // as the page shows it anew
    const auto third = addRubric(data, tree, tree, L"Склад 3");
    const std::wstring thirdKey = std::to_wstring(third->getId());
    const std::wstring format = std::to_wstring(this->stock->sheetBatch->sheetScheme->getId());
    const bool sqlite = this->onSqlite();
    const Signals signals(this->scratch / "filing");
    std::filesystem::create_directories(this->scratch / "filing");
    const std::wstring dataSource = odbc::fileDataSourceConnectionString(this->folderText());
    DesktopProcesses desktopB;
    desktopB.start([=] {
        odbc::Connection connection(dataSource);
        connection.setAutoCommit(false);
        connection.connect();
        for (const std::wstring& text :
             {sqlite ? L"UPDATE Rubric SET id = id WHERE id = " + thirdKey
                     : L"SELECT id FROM Rubric WHERE id = " + thirdKey + L" FOR UPDATE",
              L"UPDATE SheetScheme SET rubricId = " + thirdKey + L" WHERE id = " + format}) {
            odbc::Statement statement(connection);
            statement.setText(text);
            statement.execute(true);
        }
        signals.markReady(0);
        signals.waitFor("commit");
        connection.commit();
        return std::string("ok");
    });
    signals.waitReady(1);
    std::thread committer([&] {
        std::this_thread::sleep_for(700ms);
        signals.raise("commit");
    });

    StoredRecords<pvn::SheetBalanceClass> records(this->catalogueA());
    TypingUser<pvn::SheetBalance> nobody;
    const auto description = catalogue::sheetStockCatalogue(nobody.edit());
    RecordingPageView view;
    catalogue::CatalogueController controller(description, records, view);
    const auto check = [&](const std::shared_ptr<Rubric>& folder) {
        controller.refuseFolderDeletion(folder->getId(), folder->name);
    };
    EXPECT_THROW(deleteRubric(data, tree, third, check), std::invalid_argument);
    committer.join();
    for (const DesktopOutcome& outcome : desktopB.wait(std::chrono::seconds(60)))
        EXPECT_EQ(outcome.status, 0) << outcome.report;
    EXPECT_EQ(this->storedFolderOfR5(), thirdKey);
    EXPECT_EQ(this->stored(), (Paths{L"Склад 1", L"Склад 3"}));
    EXPECT_EQ(pathsOf(*tree), (Paths{L"Склад 1", L"Склад 3"}));
}

// What an earlier version left: R5 filed into «Склад 2» after B deleted it,
// a material in a folder gone too. The next start files both under the top
// folder of their catalogue, where the page shows them; a material of
// folder 0 (made outside the pages) stays as it is.
TYPED_TEST(FolderDeletedElsewhereTest, TheStartFilesARecordLeftInAFolderGoneUnderTheTopFolder) {
    const std::wstring goneKey = std::to_wstring(this->gone->getId());
    const auto unfiled = pvn::testing::material(L"Кромка 2 мм");
    this->template save<pvn::MaterialClass>(unfiled);
    const auto lost = pvn::testing::material(L"ЛДСП Белый 16мм");
    this->template save<pvn::MaterialClass>(lost);
    this->run(L"UPDATE SheetScheme SET rubricId = " + goneKey + L" WHERE id = " +
              std::to_wstring(this->stock->sheetBatch->sheetScheme->getId()));
    this->run(L"UPDATE Material SET rubricId = " + goneKey + L" WHERE id = " + std::to_wstring(lost->getId()));
    const auto materialFolder = [&](const std::shared_ptr<pvn::Material>& material) {
        return this->column(L"SELECT rubricId FROM Material WHERE id = " + std::to_wstring(material->getId())).at(0);
    };

    const LogWatch log;
    odbc::Connection& data = this->start().getDataConnection();
    EXPECT_TRUE(containsInOrder(messageLines(log), {L"Записи без папки помещены в корневые папки"}));
    const std::int32_t sheets = loadRubricRoot(data, L"sheets", L"")->getId();
    const std::int32_t materials = loadRubricRoot(data, L"materials", L"")->getId();
    EXPECT_EQ(this->storedFolderOfR5(), std::to_wstring(sheets));
    EXPECT_EQ(countInFolder(data, queries::sheetStockInFolder, sheets), 1);
    EXPECT_EQ(materialFolder(lost), std::to_wstring(materials));
    EXPECT_EQ(materialFolder(unfiled), L"0");
}

}  // namespace
}  // namespace qz::Tavrin::testing
