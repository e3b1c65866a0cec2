// A «Листы» folder that desktop B, a process of its own, deleted while
// desktop A's tree still shows it, on both databases: every folder action
// of A that would write it is refused in Russian with nothing stored (the
// folder's row is never inserted again) and A's folders in memory as they
// were.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/catalogues/record_refusals.h"
#include "app/core/catalogues/rubric_edits.h"
#include "app/core/catalogues/rubric_fixtures.h"
#include "app/core/database/app_database_fixture.h"
#include "app/core/orders/other_desktop.h"
#include "tools/text.h"
#include "tools/translation.h"

namespace qz::Tavrin::testing {
namespace {

using Paths = std::vector<std::wstring>;

// The folder of that path under root (names joined by "/"), as A's tree holds it.
std::shared_ptr<Rubric> folderAt(const std::shared_ptr<Rubric>& root, const std::wstring& path) {
    std::shared_ptr<Rubric> found = root;
    std::size_t start = 0;
    while (found && start <= path.size()) {
        const std::size_t end = std::min(path.find(L'/', start), path.size());
        const std::wstring name = path.substr(start, end - start);
        std::shared_ptr<Rubric> next;
        for (const auto& child : found->rubrics)
            if (child->name == name) next = child;
        found = next;
        start = end + 1;
    }
    return found;
}

template <class Backend>
class FolderDeletedElsewhereTest : public AppDatabaseTest<Backend> {
protected:
    // «Листы»: «Склад 1» and «Склад 2» with «Склад 2/Ячейка»; B then deletes
    // «Склад 2» (with «Ячейка»), A's tree still shows both.
    void SetUp() override {
        AppDatabaseTest<Backend>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        odbc::Connection& data = this->start().getDataConnection();
        root = loadRubricRoot(data, L"sheets", L"Листы");
        first = addRubric(data, root, L"Склад 1");
        gone = addRubric(data, root, L"Склад 2");
        goneChild = addRubric(data, gone, L"Ячейка");
        deleteOnB(L"Склад 2");
    }

    // B deletes the folder of that path from its own tree, as «Удалить группу» does.
    void deleteOnB(const std::wstring& path) {
        runOnOtherDesktop(this->folderText(), [path](ApplicationData& data) {
            const auto tree = loadRubricRoot(data.getDataConnection(), L"sheets", L"Листы");
            deleteRubric(data.getDataConnection(), tree, folderAt(tree, path), nullptr);
        });
    }

    Paths stored() { return pathsOf(*loadRubricRoot(this->app->getDataConnection(), L"sheets", L"Листы")); }

    std::shared_ptr<Rubric> root, first, gone, goneChild;
};

TYPED_TEST_SUITE(FolderDeletedElsewhereTest, Backends, BackendNames);

// Each folder action whose save would write «Склад 2» (or «Ячейка») again:
// adding a folder under it, beside it, renaming it, dragging a folder into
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
        {"a folder added under it", [&] { addRubric(data, gone, L"Под-2"); }},
        {"a folder added under its child", [&] { addRubric(data, goneChild, L"Под-3"); }},
        {"a folder added beside it", [&] { addRubric(data, root, L"Новая группа"); }},
        {"renamed", [&] { renameRubric(data, gone, L"Склад 3"); }},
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

// Where nothing that A's save writes is gone, the same actions go through
// beside B's deletion: a folder added under «Склад 1», «Склад 1» renamed.
TYPED_TEST(FolderDeletedElsewhereTest, ActionsOnStoredFoldersGoOnBesideTheDeletion) {
    odbc::Connection& data = this->app->getDataConnection();
    EXPECT_NO_THROW(addRubric(data, this->first, L"Полка"));
    EXPECT_NO_THROW(renameRubric(data, this->first, L"Склад А"));
    EXPECT_EQ(this->stored(), (Paths{L"Склад А", L"Склад А/Полка"}));
}

}  // namespace
}  // namespace qz::Tavrin::testing
