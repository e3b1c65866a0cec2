// The folder tree's label editing with real keys on both backends: Enter on
// a folder starts editing its name, Escape in the editor ends it unchanged,
// a new folder's name accepted with Enter, changed or not, is sorted among
// its siblings, and Escape leaves a new folder where it was added; a folder
// the database refuses to delete is explained and stays; a folder dragged
// with the mouse, or renamed with the keys, behind another desktop's lock
// stays as it is stored; the editor takes no longer name than is stored,
// typed or pasted, and the first line of a paste, whichever way it was
// opened.
#include <gtest/gtest.h>

#include <algorithm>

#include <wx/toolbar.h>

#include "app/core/catalogues/row_holder.h"
#include "app/ui/catalogues/rubricator_tree_fixture.h"
#include "odbc/concurrent_write.h"
#include "odbc/deletion_refusal.h"
#include "pvn/fixtures.h"
#include "support/window_manager.h"
#include "tools/text.h"
#include "tools/translation.h"

namespace qz::Tavrin::testing {
namespace {

namespace cat = catalogue;

constexpr std::size_t folderColumnWidth = 127;  // Rubric.name

// The word repeated, then cut to length characters.
std::wstring repeated(const std::wstring& word, std::size_t length) {
    std::wstring text;
    while (text.size() < length) text += word;
    return text.substr(0, length);
}

TYPED_TEST_SUITE(RubricatorTreeTest, Backends, BackendNames);

// Enter on a folder, the tree focused, still starts editing its name.
TYPED_TEST(RubricatorTreeTest, EnterOnAFolderEditsItsName) {
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    RubricatorTree* tree = this->treeWithTwoFolders();
    // The keys reach the page once the manager has made its window the active one.
    ASSERT_TRUE(wx::testing::waitPlaced(tree));
    tree->SelectItem(itemNamed(tree, L"Ящики"));
    this->keyboardTo(tree);
    wx::testing::pressKey(WXK_RETURN);
    wxTextCtrl* editor = tree->GetEditControl();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetValue(), L"Ящики");
    this->keyboardTo(editor);
    wx::testing::pressKey(WXK_ESCAPE);
    EXPECT_EQ(tree->GetEditControl(), nullptr);
    EXPECT_EQ(childrenOf(tree, tree->GetRootItem()), (std::vector<std::wstring>{L"Фасады", L"Ящики"}));
}

// The manager gives the keyboard to the editor as a user's click does; the
// key-up of Enter then reaches the tree, which has the focus once the
// editor is gone. A new folder's name accepted with Enter, changed or not
// (the control reports a name accepted unchanged as a cancelled edit), is
// sorted among its siblings. Escape, after typing or not, does nothing: the
// folder keeps its first name and the place it was added at, last, until
// the tree is built again. Every folder was stored when it was made.
TYPED_TEST(RubricatorTreeTest, ANewFolderIsSortedAfterEnterAndStaysWhereItWasAfterEscape) {
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    RubricatorTree* tree = this->treeWithTwoFolders();
    ASSERT_TRUE(wx::testing::waitPlaced(tree));
    const std::wstring added = L"Новая группа";
    const struct {
        const char* typed;
        int key;
        std::vector<std::wstring> siblings;
    } cases[] = {{"", WXK_RETURN, {added, L"Фасады", L"Ящики"}},
                 {"Bok", WXK_RETURN, {L"Bok", added, L"Фасады", L"Ящики"}},
                 {"Abc", WXK_ESCAPE, {L"Bok", added, L"Фасады", L"Ящики", added}},
                 {"", WXK_ESCAPE, {L"Bok", added, L"Фасады", L"Ящики", added, added}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.key == WXK_RETURN ? " Enter" : " Escape"));
        this->addFolderAndEnd(tree, c.typed, c.key);
        EXPECT_EQ(childrenOf(tree, tree->GetRootItem()), c.siblings);
    }
    const std::vector<std::wstring> sorted{L"Bok", added, added, added, L"Фасады", L"Ящики"};
    tree->fillTree();
    EXPECT_EQ(childrenOf(tree, tree->GetRootItem()), sorted);
    const auto stored = loadRubricRoot(this->shell->getDataConnection(), L"materials", L"Материалы");
    this->shell->getDataConnection().commit();
    std::vector<std::wstring> names;
    for (const auto& child : stored->rubrics) names.push_back(child->name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, sorted);
}

// A page closed while a folder's name is in edit drops the edit, as Escape
// does: the folder keeps its stored name, and the tree's handlers are not
// called on a tree half destroyed (the sanitizers watch).
TYPED_TEST(RubricatorTreeTest, APageClosedWhileAFolderIsRenamedKeepsTheStoredName) {
    RubricatorTree* tree = this->treeWithTwoFolders();
    tree->SelectItem(itemNamed(tree, L"Ящики"));
    tree->EditLabel(tree->GetSelection());
    wxTextCtrl* editor = tree->GetEditControl();
    ASSERT_NE(editor, nullptr);
    editor->ChangeValue(L"Ящики кухни");
    this->page->Destroy();
    this->page = nullptr;
    wx::testing::yieldFor(30);
    EXPECT_EQ(this->storedPaths(), (std::vector<std::wstring>{L"Ящики", L"Фасады"}));
}

// A row of another table refers to "Ящики", as a table of the database's
// own may, so the database refuses to delete it: the user reads why in
// Russian, as for any refused deletion, then the driver's words; the folder
// stays in the tree and in the stored tree, and the next change of its
// parent stores only that change.
TYPED_TEST(RubricatorTreeTest, AFolderTheDatabaseRefusesToDeleteIsExplainedAndStays) {
    RubricatorTree* tree = this->treeWithTwoFolders();
    const std::wstring boxes = std::to_wstring(tree->rubricOf(itemNamed(tree, L"Ящики"))->getId());
    this->run(L"CREATE TABLE folderUse (id INTEGER NOT NULL PRIMARY KEY, folderId INTEGER, "
              L"FOREIGN KEY (folderId) REFERENCES Rubric (id))");
    this->run(L"INSERT INTO folderUse (id, folderId) VALUES (1, " + boxes + L")");
    const int stored = this->rows(L"Rubric");
    ASSERT_EQ(stored, 3);

    tree->SelectItem(itemNamed(tree, L"Ящики"));
    this->command(this->page, cat::deleteFolder);
    ASSERT_EQ(this->errors().size(), 1u);
    const std::wstring readable = tools::translate(odbc::recordInUseText) + L"\n\n";
    const std::wstring shown = this->errors()[0];
    EXPECT_EQ(shown.rfind(readable, 0), 0u) << tools::toNarrow(shown);
    EXPECT_GT(shown.size(), readable.size());
    EXPECT_TRUE(itemNamed(tree, L"Ящики").IsOk());
    EXPECT_EQ(this->rows(L"Rubric"), stored);

    tree->SelectItem(tree->GetRootItem());
    this->command(this->page, cat::addFolder);
    EXPECT_EQ(this->errors().size(), 1u);
    EXPECT_EQ(this->rows(L"Rubric"), stored + 1);
    EXPECT_EQ(namesOf(tree->getRootRubric()->rubrics),
              (std::vector<std::wstring>{L"Ящики", L"Фасады", L"Новая группа"}));
}

// «Ящики» dragged onto «Фасады» with the mouse while another desktop holds
// its row: the box says in Russian that another desktop is changing the
// data, and the tree, its folders in memory and the stored tree keep
// «Ящики» where it was; the next folder added stores only itself, and the
// same drag once the other desktop let go moves it.
TYPED_TEST(RubricatorTreeTest, AFolderDraggedBehindAnotherDesktopsLockStaysWhereItWas) {
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    this->waitForLocksAboutASecond();
    RubricatorTree* tree = this->treeWithTwoFolders();
    ASSERT_TRUE(wx::testing::waitPlaced(tree));
    using Names = std::vector<std::wstring>;
    const Names before{L"Ящики", L"Фасады"};  // as added

    auto holder = this->holdFolderRow(tree, L"Ящики");
    this->dragFolder(tree, L"Ящики", L"Фасады");
    EXPECT_EQ(this->errors(), Names{tools::translate(odbc::concurrentChangeText)});
    EXPECT_EQ(childrenOf(tree, tree->GetRootItem()), (Names{L"Фасады", L"Ящики"}));
    EXPECT_TRUE(childrenOf(tree, itemNamed(tree, L"Фасады")).empty());
    EXPECT_EQ(pathsOf(*tree->getRootRubric()), before);
    holder.reset();
    EXPECT_EQ(this->storedPaths(), before);

    this->addFolderAndEnd(tree, "", WXK_ESCAPE);
    EXPECT_EQ(this->storedPaths(), (Names{L"Ящики", L"Фасады", L"Новая группа"}));

    this->dragFolder(tree, L"Ящики", L"Фасады");
    EXPECT_EQ(this->errors().size(), 1u);
    EXPECT_EQ(childrenOf(tree, tree->GetRootItem()), (Names{L"Фасады", L"Новая группа"}));
    EXPECT_EQ(childrenOf(tree, itemNamed(tree, L"Фасады")), Names{L"Ящики"});
    EXPECT_EQ(this->storedPaths(), (Names{L"Фасады", L"Фасады/Ящики", L"Новая группа"}));
}

// «Ящики» renamed with the keys (Enter on it, a new name, Enter) while
// another desktop holds its row in a write, on SQLite the whole file: the
// box says in Russian that another desktop is changing the data, the tree
// shows the stored name, which the database keeps; once the other desktop
// let go, the same new name typed again is saved.
TYPED_TEST(RubricatorTreeTest, AFolderRenamedBehindAnotherDesktopsWriteShowsItsStoredNameAndTheSameNameIsSavedLater) {
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    this->waitForLocksAboutASecond();
    RubricatorTree* tree = this->treeWithTwoFolders();
    ASSERT_TRUE(wx::testing::waitPlaced(tree));
    using Names = std::vector<std::wstring>;

    auto holder = this->holdFolderRow(tree, L"Ящики");
    ASSERT_NO_FATAL_FAILURE(this->renameWithKeys(tree, L"Ящики", "Korobki"));
    EXPECT_EQ(this->errors(), Names{tools::translate(odbc::concurrentChangeText)});
    EXPECT_EQ(tree->GetItemText(tree->GetSelection()).ToStdWstring(), L"Ящики");
    EXPECT_EQ(childrenOf(tree, tree->GetRootItem()), (Names{L"Фасады", L"Ящики"}));
    EXPECT_EQ(pathsOf(*tree->getRootRubric()), (Names{L"Ящики", L"Фасады"}));
    holder.reset();
    EXPECT_EQ(this->storedPaths(), (Names{L"Ящики", L"Фасады"}));

    ASSERT_NO_FATAL_FAILURE(this->renameWithKeys(tree, L"Ящики", "Korobki"));
    EXPECT_EQ(this->errors().size(), 1u);
    EXPECT_EQ(tree->GetItemText(tree->GetSelection()).ToStdWstring(), L"Korobki");
    EXPECT_EQ(childrenOf(tree, tree->GetRootItem()), (Names{L"Korobki", L"Фасады"}));
    EXPECT_EQ(this->storedPaths(), (Names{L"Korobki", L"Фасады"}));
}

// A name longer than the stored column typed over a folder's name, Enter:
// the editor takes no more than the column holds, so the tree shows the
// name as it is stored.
TYPED_TEST(RubricatorTreeTest, ANameTypedLongerThanTheStoredColumnIsShownAsStored) {
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    RubricatorTree* tree = this->treeWithTwoFolders();
    ASSERT_TRUE(wx::testing::waitPlaced(tree));
    constexpr int columnWidth = 127;  // Rubric.name
    const std::string typed(columnWidth + 3, 'k');
    ASSERT_NO_FATAL_FAILURE(this->renameWithKeys(tree, L"Ящики", typed.c_str()));
    const std::wstring stored(columnWidth, L'k');
    EXPECT_TRUE(this->errors().empty());
    EXPECT_EQ(tree->GetItemText(tree->GetSelection()).ToStdWstring(), stored);
    EXPECT_EQ(this->storedPaths(), (std::vector<std::wstring>{stored, L"Фасады"}));
}

// A text longer than the stored column pasted with Ctrl+V over the new
// folder's selected name, then Enter: the editor takes the start that fits,
// as the record dialogs' name boxes do, and the folder is stored and shown
// with it (the editor once refused the paste whole and left the name empty).
TYPED_TEST(RubricatorTreeTest, ANameLongerThanTheStoredColumnPastedOverANewFoldersNameKeepsItsStart) {
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    RubricatorTree* tree = this->treeWithTwoFolders();
    ASSERT_TRUE(wx::testing::waitPlaced(tree));
    std::vector<std::wstring> stored{L"Фасады", L"Ящики"};
    for (const std::wstring& pasted : {repeated(L"Кромка ", folderColumnWidth + 1), repeated(L"Полка ", 300)}) {
        SCOPED_TRACE(pasted.size());
        tree->SelectItem(tree->GetRootItem());
        this->command(this->page, cat::addFolder);
        ASSERT_TRUE(wx::testing::waitUntil([tree] {
            return tree->GetEditControl() && wxWindow::FindFocus() == tree->GetEditControl();
        })) << "no focused label editor";
        wxTextCtrl* editor = tree->GetEditControl();
        EXPECT_EQ(editor->GetStringSelection(), L"Новая группа");
        const std::wstring kept = pasted.substr(0, folderColumnWidth);
        EXPECT_EQ(this->pasteOverNameAndEnter(tree, editor, pasted), kept);
        stored.push_back(kept);
        std::sort(stored.begin(), stored.end());
        EXPECT_TRUE(wx::testing::waitUntil([&] { return childrenOf(tree, tree->GetRootItem()) == stored; }));
        EXPECT_EQ(this->sortedStoredPaths(), stored);
    }
    EXPECT_TRUE(this->errors().empty());
}

// A spreadsheet's cell pasted with Ctrl+V over a folder's name, in a new
// folder's editor and in the rename editor, then Enter: the editor takes
// the first line, without its line break, and the folder is stored and
// shown with it (the break was stored unseen, and made the folder's row
// twice as tall).
TYPED_TEST(RubricatorTreeTest, ACellPastedOverAFoldersNameIsStoredWithoutItsLineBreak) {
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    RubricatorTree* tree = this->treeWithTwoFolders();
    ASSERT_TRUE(wx::testing::waitPlaced(tree));
    const struct {
        const char* name;
        const wchar_t* renamed;  // the folder renamed; a new one when none
        std::wstring pasted;
        std::wstring kept;
    } cases[] = {
        {"a new folder's name", nullptr, L"Кромка\n", L"Кромка"},
        {"a folder renamed", L"Ящики", L"Короба\r\n", L"Короба"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wxTextCtrl* editor = nullptr;
        if (c.renamed) {
            editor = this->openRenameEditor(tree, c.renamed);
        } else {
            tree->SelectItem(tree->GetRootItem());
            this->command(this->page, cat::addFolder);
            editor = tree->GetEditControl();
        }
        ASSERT_NE(editor, nullptr);
        this->keyboardTo(editor);
        EXPECT_EQ(this->pasteOverNameAndEnter(tree, editor, c.pasted), c.kept);
    }
    const std::vector<std::wstring> kept{L"Короба", L"Кромка", L"Фасады"};
    EXPECT_TRUE(wx::testing::waitUntil([&] { return childrenOf(tree, tree->GetRootItem()) == kept; }));
    EXPECT_EQ(this->sortedStoredPaths(), kept);
    EXPECT_TRUE(this->errors().empty());
}

// «Добавить группу» clicked while a folder's rename editor is open: the new
// folder's editor, opened while the first one was still open, takes no
// more than the stored column holds either (it once held a paste of 300
// characters whole, and the tree knew of no editor open).
TYPED_TEST(RubricatorTreeTest, ANewFoldersEditorOpenedOverARenameEditorHoldsWhatTheColumnHolds) {
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    RubricatorTree* tree = this->treeWithTwoFolders();
    ASSERT_TRUE(wx::testing::waitPlaced(tree));
    wxTextCtrl* renaming = this->openRenameEditor(tree, L"Ящики");
    ASSERT_NE(renaming, nullptr);
    ASSERT_TRUE(wx::testing::waitUntil([renaming] { return wxWindow::FindFocus() == renaming; }))
        << "the rename editor has not the keyboard";

    wx::testing::clickTool(this->page->getToolbar(), cat::addFolder);
    // The editor the user types into is the focused one, whatever the tree knows.
    wxTextCtrl* editor = nullptr;
    ASSERT_TRUE(wx::testing::waitUntil([&] {
        editor = dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus());
        return editor && editor != renaming && editor->GetParent() == tree;
    })) << "no focused label editor of the new folder";
    EXPECT_EQ(tree->GetEditControl(), editor);
    EXPECT_EQ(editor->GetValue(), L"Новая группа");
    const std::wstring pasted = repeated(L"Полка ", 300);
    const std::wstring held = this->pasteOverNameAndEnter(tree, editor, pasted);
    EXPECT_EQ(held.size(), folderColumnWidth);
    EXPECT_TRUE(held == pasted.substr(0, held.size())) << "not the start of the paste";
    // The new folder is stored under the one selected, whose name stays.
    const std::wstring kept = pasted.substr(0, folderColumnWidth);
    EXPECT_TRUE(wx::testing::waitUntil(
        [&] { return childrenOf(tree, itemNamed(tree, L"Ящики")) == std::vector<std::wstring>{kept}; }));
    EXPECT_EQ(this->sortedStoredPaths(), (std::vector<std::wstring>{L"Фасады", L"Ящики", L"Ящики/" + kept}));
    EXPECT_TRUE(this->errors().empty());
}

}  // namespace
}  // namespace qz::Tavrin::testing
