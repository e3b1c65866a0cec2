// The folder tree's label editing with real keys on both backends: Enter on
// a folder starts editing its name, Escape in the editor ends it unchanged,
// a new folder's name accepted with Enter, changed or not, is sorted among
// its siblings, and Escape leaves a new folder where it was added; a folder
// the database refuses to delete is explained and stays; a folder dragged
// with the mouse behind another desktop's lock stays where it was.
#include <gtest/gtest.h>

#include <algorithm>

#include <wx/textctrl.h>
#include <wx/weakref.h>
#include <wx/uiaction.h>

#include "app/core/catalogues/catalogue_commands.h"
#include "app/core/catalogues/row_holder.h"
#include "app/core/catalogues/rubric.h"
#include "app/core/catalogues/rubric_edits.h"
#include "app/core/catalogues/rubric_fixtures.h"
#include "app/ui/catalogues/catalogue_fixture.h"
#include "app/ui/catalogues/materials_panel.h"
#include "odbc/concurrent_write.h"
#include "odbc/deletion_refusal.h"
#include "pvn/fixtures.h"
#include "support/window_manager.h"
#include "tools/text.h"
#include "tools/translation.h"

namespace qz::Tavrin::testing {
namespace {

namespace cat = catalogue;

std::vector<std::wstring> childrenOf(wxTreeCtrl* tree, const wxTreeItemId& parent) {
    std::vector<std::wstring> names;
    wxTreeItemIdValue cookie;
    for (auto child = tree->GetFirstChild(parent, cookie); child.IsOk();
         child = tree->GetNextChild(parent, cookie))
        names.push_back(tree->GetItemText(child).ToStdWstring());
    return names;
}

template <class Backend>
class RubricatorTreeTest : public CatalogueTest<Backend> {
protected:
    RubricatorTree* treeWithTwoFolders() {
        auto* panel = this->template open<MaterialsPanel>();
        page = panel;
        RubricatorTree* tree = panel->getTree();
        for (const wchar_t* name : {L"Ящики", L"Фасады"})
            addRubric(this->shell->getDataConnection(), tree->getRootRubric(), name);
        tree->fillTree();
        tree->Expand(tree->GetRootItem());
        tree->SelectItem(tree->GetRootItem());
        return tree;
    }
    // The folder tool of the page: a new folder whose label is in edit.
    wxTextCtrl* addFolder(RubricatorTree* tree) {
        this->command(page, cat::addFolder);
        wx::testing::settle();
        wxTextCtrl* editor = tree->GetEditControl();
        if (editor) keyboardTo(editor);
        return editor;
    }
    // The folder tool, then `typed` over the new folder's name in its
    // editor, which takes the keyboard itself (the manager lets it keep
    // it), and the key that ends the edit.
    void addFolderAndEnd(RubricatorTree* tree, const char* typed, int key) {
        tree->SelectItem(tree->GetRootItem());
        this->command(page, cat::addFolder);
        ASSERT_TRUE(wx::testing::waitUntil([tree] {
            return tree->GetEditControl() && wxWindow::FindFocus() == tree->GetEditControl();
        })) << "no focused label editor";
        wxWeakRef<wxTextCtrl> editor(tree->GetEditControl());
        EXPECT_EQ(editor->GetValue(), L"Новая группа");
        if (*typed) {
            editor->SelectAll();
            wx::testing::typeText(typed);
        }
        wx::testing::pressKey(key);
        EXPECT_EQ(tree->GetEditControl(), nullptr);
    }
    // The folder's label dragged onto the target's with the real pointer:
    // pressed, moved there in steps (the control starts a drag after a few
    // moves with the button held) and released.
    static void dragFolder(RubricatorTree* tree, const wxString& folder, const wxString& target) {
        const wxPoint from = labelCentre(tree, folder), to = labelCentre(tree, target);
        wx::testing::pressMouseOn(tree, from);
        constexpr int steps = 4;
        for (int step = 1; step <= steps; ++step)
            wx::testing::movePointer(tree->ClientToScreen(from + wxPoint((to.x - from.x) * step / steps,
                                                                         (to.y - from.y) * step / steps)));
        wx::testing::releaseMouseAt(tree->ClientToScreen(to));
    }
    static wxPoint labelCentre(RubricatorTree* tree, const wxString& name) {
        wxRect label;
        EXPECT_TRUE(tree->GetBoundingRect(itemNamed(tree, name), label, true)) << name;
        return label.GetPosition() + wxPoint(label.width / 2, label.height / 2);
    }
    // The folders as stored, read past the tree's objects.
    std::vector<std::wstring> storedPaths() {
        return pathsOf(*loadRubricRoot(this->shell->getDataConnection(), L"materials", L"Материалы"));
    }
    // Without a window manager the keyboard follows the pointer.
    static void keyboardTo(wxWindow* window) {
        wxUIActionSimulator().MouseMove(window->GetScreenRect().GetPosition() + wxPoint(4, 4));
        wx::testing::focusAndYield(window);
    }
    CataloguePanel* page = nullptr;
};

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

    auto holder = std::make_unique<RowHolder>(this->scratch / "hold", this->folderText(), TestFixture::sqlite,
                                              L"Rubric", tree->rubricOf(itemNamed(tree, L"Ящики"))->getId());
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

}  // namespace
}  // namespace qz::Tavrin::testing
