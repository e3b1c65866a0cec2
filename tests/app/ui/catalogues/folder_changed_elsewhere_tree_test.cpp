// The folder tree of desktop A, read before desktop B (a process of its
// own) renamed «Фасады» and added a folder at the top, used as a user uses
// it, on both backends: a folder A adds with the page's tool and its name
// typed is stored beside B's, and no box is shown; «Фасады» renamed with the
// keys is refused once in the program's words, and the tree then shows the
// stored folders, B's name and B's folder among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/core/catalogues/record_refusals.h"
#include "app/core/orders/other_desktop.h"
#include "app/ui/catalogues/rubricator_tree_fixture.h"
#include "support/window_manager.h"
#include "tools/translation.h"

namespace qz::Tavrin::testing {
namespace {

template <class Backend>
class FolderChangedElsewhereTreeTest : public RubricatorTreeTest<Backend> {
protected:
    // In any order: each desktop draws the keys that order a folder's list
    // from blocks of its own.
    std::vector<std::wstring> storedSorted() {
        auto paths = this->storedPaths();
        std::sort(paths.begin(), paths.end());
        return paths;
    }
};

TYPED_TEST_SUITE(FolderChangedElsewhereTreeTest, Backends, BackendNames);

TYPED_TEST(FolderChangedElsewhereTreeTest, AFolderAddedIsStoredBesideTheOtherDesktopsAndARenameOfAFolderItRenamedIsRefused) {
    using Names = std::vector<std::wstring>;
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    RubricatorTree* tree = this->treeWithTwoFolders();
    ASSERT_TRUE(wx::testing::waitPlaced(tree));
    runOnOtherDesktop(this->folderText(), [](ApplicationData& b) {
        odbc::Connection& data = b.getDataConnection();
        const auto root = loadRubricRoot(data, L"materials", L"Материалы");
        renameRubric(data, root, folderAt(root, L"Фасады"), L"Фасады Б");
        addRubric(data, root, root, L"Кромка Б");
    });

    ASSERT_NO_FATAL_FAILURE(this->addFolderAndEnd(tree, "Petli", WXK_RETURN));
    wx::testing::settle();
    EXPECT_EQ(this->errors(), Names{});
    EXPECT_EQ(this->storedSorted(), (Names{L"Petli", L"Кромка Б", L"Фасады Б", L"Ящики"}));

    ASSERT_NO_FATAL_FAILURE(this->renameWithKeys(tree, L"Фасады", "Dveri"));
    wx::testing::settle();
    EXPECT_EQ(this->errors(), Names{tools::translate(folderChangedElsewhereText)});
    EXPECT_EQ(this->storedSorted(), (Names{L"Petli", L"Кромка Б", L"Фасады Б", L"Ящики"}));
    EXPECT_EQ(childrenOf(tree, tree->GetRootItem()), (Names{L"Petli", L"Кромка Б", L"Фасады Б", L"Ящики"}));
}

}  // namespace
}  // namespace qz::Tavrin::testing
