#pragma once
// The «Материалы и фурнитура» page on a fresh database of each backend, its
// folder tree used as a user uses it: real keys for a folder's name, the
// real pointer for a drag, the page's folder tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "app/core/catalogues/catalogue_commands.h"
#include "app/core/catalogues/rubric.h"
#include "app/core/catalogues/rubric_edits.h"
#include "app/core/catalogues/rubric_fixtures.h"
#include "app/core/catalogues/row_holder.h"
#include "app/ui/catalogues/catalogue_fixture.h"
#include "app/ui/catalogues/materials_panel.h"
#include "support/wx_test.h"

namespace qz::Tavrin::testing {

// The names of the parent's items, in the tree's order.
inline std::vector<std::wstring> childrenOf(wxTreeCtrl* tree, const wxTreeItemId& parent) {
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
            addRubric(this->shell->getDataConnection(), tree->getRootRubric(), tree->getRootRubric(), name);
        tree->fillTree();
        tree->Expand(tree->GetRootItem());
        tree->SelectItem(tree->GetRootItem());
        return tree;
    }
    // Another desktop, a process of its own, holding the folder's row in a
    // write (on SQLite the whole file) until the holder goes.
    std::unique_ptr<RowHolder> holdFolderRow(RubricatorTree* tree, const wxString& folder) {
        return std::make_unique<RowHolder>(this->scratch / "hold", this->folderText(), this->sqlite, L"Rubric",
                                           tree->rubricOf(itemNamed(tree, folder))->getId());
    }
    // The folder tool, then `typed` over the new folder's name in its
    // editor, which takes the keyboard itself (the manager lets it keep
    // it), and the key that ends the edit.
    void addFolderAndEnd(RubricatorTree* tree, const char* typed, int key) {
        tree->SelectItem(tree->GetRootItem());
        this->command(page, catalogue::addFolder);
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
    // Enter on the folder, the tree focused: its rename editor, once open
    // (none, with a test failure, when none opens).
    static wxTextCtrl* openRenameEditor(RubricatorTree* tree, const wxString& folder) {
        tree->SelectItem(itemNamed(tree, folder));
        keyboardTo(tree);
        wx::testing::pressKey(WXK_RETURN);
        EXPECT_TRUE(wx::testing::waitUntil([tree] { return tree->GetEditControl() != nullptr; }))
            << "no label editor";
        return tree->GetEditControl();
    }
    // Enter on the folder, the tree focused, then `typed` over its name in
    // the editor and Enter.
    void renameWithKeys(RubricatorTree* tree, const wxString& folder, const char* typed) {
        wxTextCtrl* editor = openRenameEditor(tree, folder);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->GetValue(), folder);
        keyboardTo(editor);
        editor->SelectAll();
        wx::testing::typeText(typed);
        wx::testing::pressKey(WXK_RETURN);
        EXPECT_TRUE(wx::testing::waitUntil([tree] { return tree->GetEditControl() == nullptr; }))
            << "the label editor stays";
    }
    // `pasted` put with Ctrl+V over all the name in the focused label
    // editor, then Enter; what the editor held before Enter.
    static std::wstring pasteOverNameAndEnter(RubricatorTree* tree, wxTextCtrl* editor,
                                              const std::wstring& pasted) {
        editor->SelectAll();
        EXPECT_TRUE(wx::testing::putOnClipboard(pasted));
        wx::testing::pressKey('V', wxMOD_CONTROL);
        const std::wstring held = editor->GetValue().ToStdWstring();
        wx::testing::pressKey(WXK_RETURN);
        EXPECT_TRUE(wx::testing::waitUntil([tree] { return tree->GetEditControl() == nullptr; }))
            << "the label editor stays";
        return held;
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
    std::vector<std::wstring> sortedStoredPaths() {
        auto paths = storedPaths();
        std::sort(paths.begin(), paths.end());
        return paths;
    }
    // Without a window manager the keyboard follows the pointer.
    static void keyboardTo(wxWindow* window) {
        wxUIActionSimulator().MouseMove(window->GetScreenRect().GetPosition() + wxPoint(4, 4));
        wx::testing::focusAndYield(window);
    }
    CataloguePanel* page = nullptr;
};

}  // namespace qz::Tavrin::testing
