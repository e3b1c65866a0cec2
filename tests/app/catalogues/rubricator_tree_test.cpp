// The folder tree's label editing with real keys on both backends: Enter on
// a folder starts editing its name, Escape in the editor ends it unchanged.
#include <gtest/gtest.h>

#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "app/catalogues/catalogue_commands.h"
#include "app/catalogues/materials_panel.h"
#include "app/catalogues/rubric_edits.h"
#include "catalogue_fixture.h"
#include "pvn/fixtures.h"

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

}  // namespace
}  // namespace qz::Tavrin::testing
