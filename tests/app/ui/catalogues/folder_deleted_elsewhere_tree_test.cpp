// The folder tree's own actions on a folder that another desktop (a process
// of its own) deleted, on both backends, done as a user does them: a folder
// added under it with the page's tool, its name changed with the keys,
// another folder dragged into it with the pointer, the folder deleted with
// the tool. Each is refused once in Russian; the tree then shows the stored
// folders, without the gone one, and the grid the rows of the folder then
// selected; nothing is stored. A refused rename shows its box with the
// name's editor closed. A folder added right after a click on the folder
// already selected, after such a refusal or without one, takes the name
// typed into its editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <wx/toolbar.h>

#include "app/core/catalogues/record_refusals.h"
#include "app/ui/catalogues/folder_deleted_there.h"
#include "app/ui/catalogues/rubricator_tree_fixture.h"
#include "pvn/fixtures.h"
#include "support/recording_message_sink.h"
#include "support/window_manager.h"
#include "tools/text.h"
#include "tools/translation.h"

namespace qz::Tavrin::testing {
namespace {

template <class Backend>
class FolderDeletedElsewhereTreeTest : public RubricatorTreeTest<Backend> {
protected:
    // «Фасады» stored (again) and shown; the other desktop then deletes it.
    void facadesDeletedThere(RubricatorTree* tree) {
        if (!itemNamed(tree, L"Фасады").IsOk()) {
            addRubric(this->shell->getDataConnection(), tree->getRootRubric(), tree->getRootRubric(), L"Фасады");
            tree->showStoredFolders();
        }
        deleteFolderThere(this->folderText(), L"materials", L"Материалы", L"Фасады");
    }
    void selectFolder(RubricatorTree* tree, const wxString& name) {
        tree->SelectItem(itemNamed(tree, name));
        wx::testing::settle();
    }
};

TYPED_TEST_SUITE(FolderDeletedElsewhereTreeTest, Backends, BackendNames);

// Records, for each box, whether a label editor of the tree was still up
// under it.
class EditorUnderBoxSink : public wx::testing::RecordingMessageSink {
public:
    explicit EditorUnderBoxSink(wxTreeCtrl* tree) : tree_(tree) {}
    void show(const std::wstring& title, const std::wstring& text, wx::MessageIcon icon) override {
        bool editorShown = tree_->GetEditControl() != nullptr;
        for (const wxWindow* child : tree_->GetChildren())
            editorShown = editorShown || (dynamic_cast<const wxTextCtrl*>(child) && child->IsShown());
        editorsUnderBoxes.push_back(editorShown);
        RecordingMessageSink::show(title, text, icon);
    }
    std::vector<bool> editorsUnderBoxes;

private:
    wxTreeCtrl* tree_;
};

TYPED_TEST(FolderDeletedElsewhereTreeTest, EveryFolderActionOnAFolderDeletedElsewhereIsRefusedAndTheStoredFoldersShown) {
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    RubricatorTree* tree = this->treeWithTwoFolders();
    ASSERT_TRUE(wx::testing::waitPlaced(tree));
    // A board in the top folder: the grid lists it while the top folder is selected.
    auto board = pvn::testing::material(L"ЛДСП Бук");
    board->rubricId = tree->getRootRubric()->getId();
    this->template save<pvn::MaterialClass>(board);
    using Names = std::vector<std::wstring>;
    const Names stored{L"Ящики"};
    const std::wstring top = tree->GetItemText(tree->GetRootItem()).ToStdWstring();

    const struct {
        const char* what;
        std::function<void()> act;
        std::wstring selectedAfter;
        int rowsAfter;
    } actions[] = {
        {"a folder added under it",
         [&] {
             this->selectFolder(tree, L"Фасады");
             this->command(this->page, catalogue::addFolder);
         },
         top, 1},
        {"its name typed anew", [&] { this->renameWithKeys(tree, L"Фасады", "Dveri"); }, top, 1},
        {"a folder dragged into it",
         [&] {
             this->selectFolder(tree, L"Ящики");
             this->dragFolder(tree, L"Ящики", L"Фасады");
         },
         L"Ящики", 0},
        {"deleted",
         [&] {
             this->selectFolder(tree, L"Фасады");
             this->command(this->page, catalogue::deleteFolder);
         },
         top, 1},
    };
    for (const auto& action : actions) {
        SCOPED_TRACE(action.what);
        this->facadesDeletedThere(tree);
        this->messages.messages.clear();
        action.act();
        wx::testing::settle();
        EXPECT_EQ(this->errors(), Names{tools::translate(folderDeletedElsewhereText)});
        EXPECT_EQ(childrenOf(tree, tree->GetRootItem()), stored);
        EXPECT_EQ(pathsOf(*tree->getRootRubric()), stored);
        EXPECT_EQ(tree->GetItemText(tree->GetSelection()).ToStdWstring(), action.selectedAfter);
        EXPECT_EQ(this->page->getGrid()->GetNumberRows(), action.rowsAfter);
        EXPECT_EQ(this->storedPaths(), stored);
    }
}

TYPED_TEST(FolderDeletedElsewhereTreeTest, ARefusedRenameShowsItsBoxWithTheNamesEditorClosed) {
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    RubricatorTree* tree = this->treeWithTwoFolders();
    ASSERT_TRUE(wx::testing::waitPlaced(tree));
    this->facadesDeletedThere(tree);
    EditorUnderBoxSink sink(tree);
    ASSERT_NO_FATAL_FAILURE(this->renameWithKeys(tree, L"Фасады", "Dveri"));
    wx::testing::settle();
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, tools::translate(folderDeletedElsewhereText));
    EXPECT_EQ(sink.editorsUnderBoxes, std::vector<bool>{false});
    EXPECT_EQ(childrenOf(tree, tree->GetRootItem()), std::vector<std::wstring>{L"Ящики"});
}

// «Добавить группу» clicked 0.3 s after a click on the folder already
// selected, the tree focused, after a «Добавить группу» refused for a folder
// deleted elsewhere (the tree made anew, the top folder selected) and
// without one: the editor open once the tree's own rename of a folder
// clicked again is due (0.5 s after the click) is the new folder's, the name
// typed goes to it, and the folder clicked keeps its name (after a refusal
// it took the name, and the new folder kept «Новая группа»).
TYPED_TEST(FolderDeletedElsewhereTreeTest, AFolderAddedRightAfterAClickOnTheSelectedFolderTakesTheNameTyped) {
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    RubricatorTree* tree = this->treeWithTwoFolders();
    ASSERT_TRUE(wx::testing::waitPlaced(tree));
    using Names = std::vector<std::wstring>;
    const wxString top = tree->GetItemText(tree->GetRootItem());
    const struct {
        const char* what;
        bool refusedFirst;
        const char* typed;
    } cases[] = {{"after a refusal", true, "Petli"}, {"without one", false, "Ruchki"}};
    Names stored{L"Ящики"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        this->messages.messages.clear();
        if (c.refusedFirst) {
            this->facadesDeletedThere(tree);
            wx::testing::clickWithMouse(tree, this->labelCentre(tree, L"Фасады"));
            ASSERT_EQ(tree->GetItemText(tree->GetSelection()), L"Фасады");
            wx::testing::clickTool(this->page->getToolbar(), catalogue::addFolder);
            wx::testing::settle();
            ASSERT_EQ(this->errors(), Names{tools::translate(folderDeletedElsewhereText)});
            this->messages.messages.clear();
        }
        ASSERT_EQ(tree->GetSelection(), tree->GetRootItem());
        wxToolBar* toolbar = this->page->getToolbar();
        const auto tool = wx::testing::aimAt(toolbar, wx::testing::toolCentre(toolbar, catalogue::addFolder).value());
        ASSERT_TRUE(tool);
        wx::testing::clickWithMouse(tree, this->labelCentre(tree, top));
        ASSERT_EQ(wxWindow::FindFocus(), tree);
        // At once, as a quick hand does: well within the rename's delay.
        wx::testing::clickAt(*tool);
        ASSERT_TRUE(wx::testing::waitUntil([tree] {
            return tree->GetEditControl() && wxWindow::FindFocus() == tree->GetEditControl();
        })) << "no focused label editor";
        // Past the tree's delay before it edits a folder clicked again.
        wx::testing::yieldFor(700);
        wxTextCtrl* editor = tree->GetEditControl();
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(wxWindow::FindFocus(), editor);
        EXPECT_EQ(editor->GetValue(), L"Новая группа");
        editor->SelectAll();
        wx::testing::typeText(c.typed);
        wx::testing::pressKey(WXK_RETURN);
        ASSERT_TRUE(wx::testing::waitUntil([tree] { return tree->GetEditControl() == nullptr; }));
        wx::testing::settle();
        stored.push_back(tools::toWide(c.typed));
        std::sort(stored.begin(), stored.end());
        EXPECT_EQ(tree->GetItemText(tree->GetRootItem()), top);
        EXPECT_EQ(childrenOf(tree, tree->GetRootItem()), stored);
        EXPECT_EQ(this->sortedStoredPaths(), stored);
        EXPECT_EQ(loadRubricRoot(this->shell->getDataConnection(), L"materials", L"Материалы")->name, top);
        EXPECT_EQ(this->errors(), Names{});
    }
}

}  // namespace
}  // namespace qz::Tavrin::testing
