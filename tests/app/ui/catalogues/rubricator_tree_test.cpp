// The folder tree's label editing with real keys on both backends: Enter on
// a folder starts editing its name, Escape in the editor ends it unchanged,
// a new folder's name accepted with Enter, changed or not, is sorted among
// its siblings, and Escape leaves a new folder where it was added.
#include <gtest/gtest.h>

#include <algorithm>

#include <wx/textctrl.h>
#include <wx/weakref.h>
#include <wx/uiaction.h>

#include "app/core/catalogues/catalogue_commands.h"
#include "app/core/catalogues/rubric.h"
#include "app/core/catalogues/rubric_edits.h"
#include "app/ui/catalogues/catalogue_fixture.h"
#include "app/ui/catalogues/materials_panel.h"
#include "pvn/fixtures.h"
#include "support/window_manager.h"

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
// editor is gone. The control reports a name accepted unchanged as a
// cancelled edit: the folder is still sorted and its name kept.
TYPED_TEST(RubricatorTreeTest, ANewFolderAcceptedWithEnterIsSortedAmongItsSiblings) {
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    RubricatorTree* tree = this->treeWithTwoFolders();
    tree->GetParent()->Raise();
    wx::testing::yieldFor(200);
    const struct {
        const char* typed;
        std::vector<std::wstring> siblings;
    } cases[] = {{"", {L"Новая группа", L"Фасады", L"Ящики"}},
                 {"Bok", {L"Bok", L"Новая группа", L"Фасады", L"Ящики"}}};
    for (const auto& accepted : cases) {
        SCOPED_TRACE(accepted.typed);
        tree->SelectItem(tree->GetRootItem());
        this->command(this->page, cat::addFolder);
        // The editor takes the keyboard itself; the manager lets it keep it.
        ASSERT_TRUE(wx::testing::waitUntil([tree] {
            return tree->GetEditControl() && wxWindow::FindFocus() == tree->GetEditControl();
        })) << "no focused label editor";
        wxWeakRef<wxTextCtrl> editor(tree->GetEditControl());
        EXPECT_EQ(editor->GetValue(), L"Новая группа");
        if (*accepted.typed) {
            editor->SelectAll();
            wx::testing::typeText(accepted.typed);
        }
        wx::testing::pressKey(WXK_RETURN);
        EXPECT_EQ(tree->GetEditControl(), nullptr);
        EXPECT_EQ(childrenOf(tree, tree->GetRootItem()), accepted.siblings);
    }
    const auto stored = loadRubricRoot(this->shell->getDataConnection(), L"materials", L"Материалы");
    this->shell->getDataConnection().commit();
    std::vector<std::wstring> names;
    for (const auto& child : stored->rubrics) names.push_back(child->name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Bok", L"Новая группа", L"Фасады", L"Ящики"}));
}

// Escape on a new folder's name, after typing or not: nothing happens. The
// folder keeps the place it was added at, last, under its first name, until
// the tree is built again; it was stored when it was made.
TYPED_TEST(RubricatorTreeTest, EscapeLeavesANewFolderWhereItWasAdded) {
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    RubricatorTree* tree = this->treeWithTwoFolders();
    tree->GetParent()->Raise();
    wx::testing::yieldFor(200);
    const struct {
        const char* typed;
        std::vector<std::wstring> siblings;
    } cases[] = {{"Bok", {L"Фасады", L"Ящики", L"Новая группа"}},
                 {"", {L"Фасады", L"Ящики", L"Новая группа", L"Новая группа"}}};
    for (const auto& cancelled : cases) {
        SCOPED_TRACE(cancelled.typed);
        tree->SelectItem(tree->GetRootItem());
        this->command(this->page, cat::addFolder);
        ASSERT_TRUE(wx::testing::waitUntil([tree] {
            return tree->GetEditControl() && wxWindow::FindFocus() == tree->GetEditControl();
        })) << "no focused label editor";
        wxWeakRef<wxTextCtrl> editor(tree->GetEditControl());
        if (*cancelled.typed) {
            editor->SelectAll();
            wx::testing::typeText(cancelled.typed);
        }
        wx::testing::pressKey(WXK_ESCAPE);
        EXPECT_EQ(tree->GetEditControl(), nullptr);
        EXPECT_EQ(childrenOf(tree, tree->GetRootItem()), cancelled.siblings);
    }
    tree->fillTree();
    EXPECT_EQ(childrenOf(tree, tree->GetRootItem()),
              (std::vector<std::wstring>{L"Новая группа", L"Новая группа", L"Фасады", L"Ящики"}));
}

}  // namespace
}  // namespace qz::Tavrin::testing
