// The folder tree of «Материалы и фурнитура» clicked with the real pointer
// under a window manager after the connections were lost: once the server
// is back a click on a folder opens them anew on the page made anew, stores
// a record's save kept through the loss, and shows the clicked folder with
// its rows, without a box; with the server away the box says so and the
// tree stays on the folder whose rows the grid shows. A folder renamed or
// dragged, and a row dragged onto a folder, after a restart the program did
// not see, are stored at the first try; Enter on a folder once the server is
// back edits its name on the page made anew.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/weakref.h>

#include "app/core/catalogues/rubric_edits.h"
#include "app/core/catalogues/rubric_fixtures.h"
#include "app/ui/catalogues/catalogue_fixture.h"
#include "app/ui/catalogues/material_edit_dialog.h"
#include "app/ui/catalogues/record_dialog_helpers.h"
#include "app/ui/orders/order_pages_fixture.h"
#include "app/ui/shell/restart_dialogs_fixture.h"
#include "dpm/data_grid.h"
#include "tools/text.h"
#include "tools/translation.h"

namespace qz::Tavrin::testing {
namespace {

using Names = std::vector<std::wstring>;

class LostConnectionFolderTreeTest : public LostConnectionDialogTest {
protected:
    void SetUp() override {
        LostConnectionDialogTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        frame->showPage(cmd::materials);
        ASSERT_NE(page(), nullptr);
        const auto root = page()->getTree()->getRootRubric();
        topName = root->name;
        const auto fronts = addRubric(shell->getDataConnection(), root, root, L"Фасады");
        addRubric(shell->getDataConnection(), root, root, L"Ящики");
        board = storeMaterial("Board M9", root->getId());
        storeMaterial("Front F1", fronts->getId());
        page()->getTree()->showStoredFolders();
        ASSERT_EQ(shownNames(), Names{L"Board M9"});
    }

    MaterialsPanel* page() const { return dynamic_cast<MaterialsPanel*>(frame->page()); }

    std::int32_t storeMaterial(const char* name, int folderKey) {
        auto material = pvn::testing::material(tools::toWide(name));
        material->rubricId = folderKey;
        saveRecord<pvn::MaterialClass>(shell->data(), material);
        return material->getId();
    }

    // The board as stored, read past this desktop's objects.
    std::shared_ptr<pvn::Material> storedBoard() {
        auto reader = openConnection();
        auto stored = loadFreshOn<pvn::MaterialClass>(*reader, board);
        EXPECT_NE(stored, nullptr);
        return stored ? stored : std::make_shared<pvn::Material>();
    }
    // The stored folders below the top one, as "parent/child" paths.
    Names storedFolders() {
        auto reader = openConnection();
        return pathsOf(*loadRubricRoot(*reader, L"materials", topName));
    }

    // The names of the rows the grid of the page on show lists.
    Names shownNames() const { return columnTexts(page()->getGrid(), 1); }
    std::wstring selectedFolder() const {
        RubricatorTree* tree = page()->getTree();
        return tree->GetItemText(tree->GetSelection()).ToStdWstring();
    }

    // The centre of the folder's label, on the screen.
    wxPoint labelOnScreen(const wxString& name) const {
        RubricatorTree* tree = page()->getTree();
        wxRect label;
        EXPECT_TRUE(tree->GetBoundingRect(itemNamed(tree, name), label, true)) << name;
        return tree->ClientToScreen(label.GetPosition() + wxPoint(label.width / 2, label.height / 2));
    }
    // A click on the folder's label in the tree of the page on show.
    void clickFolder(const wxString& name) {
        RubricatorTree* tree = page()->getTree();
        wx::testing::clickWithMouse(tree, tree->ScreenToClient(labelOnScreen(name)));
        wx::testing::settle();
        wx::testing::yieldFor(200);  // the second run follows the event
    }

    // Pressed on a point of a window, moved in steps (the tree starts a drag
    // after a few moves with the button held) and released on the folder.
    void dragOntoFolder(wxWindow* from, const wxPoint& pressed, const wxString& folder) {
        const wxPoint start = from->ClientToScreen(pressed), end = labelOnScreen(folder);
        wx::testing::pressMouseOn(from, pressed);
        constexpr int steps = 4;
        for (int step = 1; step <= steps; ++step)
            wx::testing::movePointer(start + wxPoint((end.x - start.x) * step / steps, (end.y - start.y) * step / steps));
        wx::testing::releaseMouseAt(end);
        wx::testing::settle();
        wx::testing::yieldFor(200);
    }
    // Enter on the selected folder, the name typed over its own, Enter.
    void renameSelected(const char* typed) {
        RubricatorTree* tree = page()->getTree();
        wx::testing::focusAndYield(tree);
        wx::testing::pressKey(WXK_RETURN);
        ASSERT_TRUE(wx::testing::waitUntil([tree] { return tree->GetEditControl() != nullptr; }));
        tree->GetEditControl()->SelectAll();
        wx::testing::typeText(typed);
        wx::testing::pressKey(WXK_RETURN);
        wx::testing::settle();
        wx::testing::yieldFor(200);
    }

    // Whether the tree's selection and the grid's rows agree: the folder
    // selected and the names of its rows.
    void expectShown(const std::wstring& folder, const Names& rows) {
        ASSERT_NE(page(), nullptr);
        EXPECT_EQ(selectedFolder(), folder);
        EXPECT_EQ(shownNames(), rows);
    }

    std::wstring topName;
    std::int32_t board = 0;
};

// The record's OK met the stopped server: the box says the record will be
// saved. The server starts again, and the first click on a folder stores
// the record and shows that folder's rows.
TEST_F(LostConnectionFolderTreeTest, AFolderClickedOnceTheServerIsBackStoresTheKeptSaveAndShowsItsRows) {
    ToolkitQuestions sink;
    page()->selectById(board);
    ASSERT_EQ(page()->getSelectedId(), board);
    const DialogAnswer<MaterialEditDialog> edit([&](MaterialEditDialog& dialog) {
        halt();
        auto* name = windowsOf<dpm::TextValueControl>(&dialog).at(1);
        wx::testing::focusAndYield(name);
        name->SelectAll();
        wx::testing::typeText("Board M9 renamed");
        wx::testing::pressKey(WXK_RETURN);
    });
    wx::testing::focusAndYield(page()->getGrid()->GetGridWindow());
    wx::testing::pressKey(WXK_RETURN);
    wx::testing::settle();
    wx::testing::yieldFor(200);  // the reopening queued after the action
    ASSERT_EQ(edit.answered, 1);
    ASSERT_EQ(sink.boxes, Names{tools::translate(keptSaveText)});
    resume();

    const wxWeakRef<wxWindow> first = frame->page();
    clickFolder(L"Фасады");
    EXPECT_EQ(sink.boxes.size(), 1u) << tools::toNarrow(sink.boxes.back());
    EXPECT_FALSE(shell->data().isConnectionLost());
    EXPECT_EQ(storedBoard()->name, L"Board M9 renamed");
    EXPECT_FALSE(first);  // made anew on the reopened connections
    expectShown(L"Фасады", Names{L"Front F1"});

    clickFolder(topName);
    EXPECT_EQ(sink.boxes.size(), 1u);
    expectShown(topName, Names{L"Board M9 renamed"});
}

// A click after a restart the program did not see works at the first try;
// one while the server is away says so, each time, and leaves the tree on
// the folder whose rows are listed; once the server is back it works.
TEST_F(LostConnectionFolderTreeTest, AFolderClickedAfterAnUnseenRestartWorksAndWhileTheServerIsAwayTheTreeKeepsTheShownFolder) {
    ToolkitQuestions sink;
    restart();
    clickFolder(L"Фасады");
    EXPECT_TRUE(sink.boxes.empty()) << tools::toNarrow(sink.boxes[0]);
    EXPECT_FALSE(shell->data().isConnectionLost());
    expectShown(L"Фасады", Names{L"Front F1"});

    halt();
    for (const std::size_t boxes : {1u, 2u}) {
        SCOPED_TRACE(boxes);
        clickFolder(topName);
        ASSERT_EQ(sink.boxes.size(), boxes);
        EXPECT_EQ(sink.boxes.back(), lostText) << tools::toNarrow(sink.boxes.back());
        expectShown(L"Фасады", Names{L"Front F1"});
    }

    resume();
    clickFolder(topName);
    EXPECT_EQ(sink.boxes.size(), 2u) << tools::toNarrow(sink.boxes.back());
    EXPECT_FALSE(shell->data().isConnectionLost());
    expectShown(topName, Names{L"Board M9"});
}

// The server stopped: a click on a folder says the connection is lost.
// Once it is back, Enter on the selected folder, the first key, opens the
// connections anew and, on the page made anew, the name's editor with the
// keyboard in it (Enter, a key of the tree's table, once named no window,
// so that it was dropped and the keyboard left in the grid). The name typed
// and Enter are stored, and the keyboard stays in the tree.
TEST_F(LostConnectionFolderTreeTest, EnterOnAFolderOnceTheServerIsBackEditsItsNameOnThePageMadeAnewAndTheKeyboardStaysInTheTree) {
    ToolkitQuestions sink;
    clickFolder(L"Фасады");
    halt();
    clickFolder(topName);
    ASSERT_EQ(sink.boxes, Names{lostText});
    expectShown(L"Фасады", Names{L"Front F1"});
    resume();

    const wxWeakRef<wxWindow> first = frame->page();
    wx::testing::focusAndYield(page()->getTree());
    wx::testing::pressKey(WXK_RETURN);
    const auto editorFocused = [this] {
        RubricatorTree* tree = page() ? page()->getTree() : nullptr;
        return tree && tree->GetEditControl() && wxWindow::FindFocus() == tree->GetEditControl();
    };
    ASSERT_TRUE(wx::testing::waitUntil(editorFocused)) << "no label editor with the keyboard";
    EXPECT_FALSE(first);  // made anew on the reopened connections
    EXPECT_FALSE(shell->data().isConnectionLost());
    RubricatorTree* tree = page()->getTree();
    EXPECT_EQ(tree->GetEditControl()->GetValue(), L"Фасады");
    tree->GetEditControl()->SelectAll();
    wx::testing::typeText("Dveri");
    wx::testing::pressKey(WXK_RETURN);
    wx::testing::settle();
    wx::testing::yieldFor(200);
    EXPECT_EQ(sink.boxes.size(), 1u) << tools::toNarrow(sink.boxes.back());
    EXPECT_EQ(storedFolders(), (Names{L"Dveri", L"Ящики"}));
    expectShown(L"Dveri", Names{L"Front F1"});
    EXPECT_EQ(wxWindow::FindFocus(), tree);
}

TEST_F(LostConnectionFolderTreeTest, AFolderRenamedOrDraggedAndARowDroppedAfterAnUnseenRestartAreStoredAtTheFirstTry) {
    const struct {
        const char* what;
        std::function<void()> prepare;  // while the connections hold
        std::function<void()> act;
        std::function<void()> check;
    } actions[] = {
        {"a folder renamed", [this] { clickFolder(L"Фасады"); }, [this] { renameSelected("Dveri"); },
         [this] {
             EXPECT_EQ(storedFolders(), (Names{L"Dveri", L"Ящики"}));
             expectShown(L"Dveri", Names{L"Front F1"});
         }},
        {"a folder dragged onto another", [] {},
         [this] {
             RubricatorTree* tree = page()->getTree();
             dragOntoFolder(tree, tree->ScreenToClient(labelOnScreen(L"Ящики")), L"Dveri");
         },
         [this] { EXPECT_EQ(storedFolders(), (Names{L"Dveri", L"Dveri/Ящики"})); }},
        {"a row dragged onto a folder", [this] { clickFolder(topName); },
         [this] {
             dpm::DataGrid* grid = page()->getGrid();
             ASSERT_EQ(shownNames(), Names{L"Board M9"});
             dragOntoFolder(grid->GetGridWindow(), grid->CellToRect(0, 1).GetPosition() + wxPoint(5, 5), L"Dveri");
         },
         [this] {
             RubricatorTree* tree = page()->getTree();
             EXPECT_EQ(storedBoard()->rubricId, tree->rubricOf(itemNamed(tree, L"Dveri"))->getId());
             expectShown(topName, Names{});
         }},
    };
    ToolkitQuestions sink;
    for (const auto& action : actions) {
        SCOPED_TRACE(action.what);
        action.prepare();
        restart();
        const wxWeakRef<wxWindow> first = frame->page();
        action.act();
        EXPECT_TRUE(sink.boxes.empty()) << tools::toNarrow(sink.boxes[0]);
        EXPECT_FALSE(shell->data().isConnectionLost());
        EXPECT_FALSE(first);  // made anew on the reopened connections
        ASSERT_NE(page(), nullptr);
        action.check();
    }
}

}  // namespace
}  // namespace qz::Tavrin::testing
