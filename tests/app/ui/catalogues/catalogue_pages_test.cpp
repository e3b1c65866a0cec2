// The catalogue pages as the user reaches them: opened from the frame's
// selector, with folders, dragged rows, the chooser and the pages' refusal
// to be replaced while a row cannot be stored.
#include <gtest/gtest.h>

#include <wx/splitter.h>
#include <wx/uiaction.h>

#include "app/core/catalogues/catalogue_commands.h"
#include "app/core/catalogues/rubric_edits.h"
#include "app/core/shell/command_rules.h"
#include "app/ui/catalogues/catalogue_chooser.h"
#include "app/ui/catalogues/catalogue_fixture.h"
#include "app/ui/catalogues/catalogue_pages.h"
#include "app/ui/catalogues/grid_drag_agent.h"
#include "app/ui/catalogues/items_panel.h"
#include "app/ui/catalogues/materials_panel.h"
#include "app/ui/catalogues/substitutions_panel.h"
#include "app/ui/catalogues/tool_edit_dialog.h"
#include "app/ui/catalogues/tools_panel.h"
#include "app/ui/shell/page_makers.h"
#include "app/ui/shell/shell_fixture.h"
#include "domains/unit_formats.h"
#include "odbc/taken_key.h"
#include "odbc_dpm/odbc_data_fields.h"
#include "pvn/pvn_classes.h"
#include "support/stuck_key_source.h"
#include "support/window_manager.h"
#include "wx/window_selector.h"

namespace qz::Tavrin::testing {
namespace {

namespace cat = catalogue;
namespace cmd = commands;

// Drives the catalogue pages through the main frame and checks both what a page shows and what the
// database holds afterwards. A test first stores its folders and records, then opens a page by its
// command id, sends it menu, tree or mouse events, and reads back the row source, the tree, the
// message boxes and the table counts. Modal windows are answered by a callback given to whenModal,
// which has to be registered before the call that opens the window, because that call returns only
// when the window has ended.
class CataloguePagesTest : public CataloguePagesShellTest {
protected:    static void command(wxWindow* panel, int id) {
        // The event is processed in place, so the command has run when this returns. It goes
        // straight to the panel's handler and does not pass through the toolbar's enabled state.
        wxCommandEvent event(wxEVT_MENU, id);
        panel->GetEventHandler()->ProcessEvent(event);
    }

    // The folder is given by its key, so it has to be stored before the product that goes into it.
    std::shared_ptr<pvn::Item> item(const std::wstring& label, const std::wstring& name,
                                    std::int32_t folder) {
        auto made = std::make_shared<pvn::Item>();
        made->label = label;
        made->name = name;
        made->rubricId = folder;
        save<pvn::ItemClass>(made);
        return made;
    }

    // Reads column 1 of the row source, which on the products page is the name, in the order the
    // page lists its rows.
    std::vector<std::wstring> names(CataloguePanel* panel) {
        std::vector<std::wstring> shown;
        for (int row = 0; row < panel->getRowSource().GetNumberRows(); ++row)
            shown.push_back(panel->getRowSource().GetValue(row, 1).ToStdWstring());
        return shown;
    }

    // The root "Изделия" with "Кухни" holding one product and "Шкафы" empty.
    std::shared_ptr<Rubric> productFolders() {
        auto& data = shell->getDataConnection();
        auto root = loadRubricRoot(data, L"items", L"Изделия");
        // Added before "Кухни" on purpose of the sorting check: the tree must list the two the
        // other way round from the order they were stored in.
        addRubric(data, root, root, L"шкафы");
        const auto kitchens = addRubric(data, root, root, L"Кухни");
        // One product sits in the root and one in the sub-folder, so a page that ignored folders
        // would show two rows where the tests expect one.
        item(L"И-1", L"Стол обеденный", root->getId());
        item(L"И-2", L"Кухня угловая", kitchens->getId());
        return root;
    }

    // Searches only the folders directly under the root and returns an invalid item when none has
    // the name, so callers can test absence with IsOk.
    wxTreeItemId childNamed(RubricatorTree* tree, const wxString& name) {
        wxTreeItemIdValue cookie;
        const auto root = tree->GetRootItem();
        for (auto child = tree->GetFirstChild(root, cookie); child.IsOk();
             child = tree->GetNextChild(root, cookie))
            if (tree->GetItemText(child) == name) return child;
        return {};
    }
    // Gives the names in the tree's own order, so that a test can compare the sorting as well as
    // the content.
    std::vector<wxString> childNames(RubricatorTree* tree) {
        std::vector<wxString> texts;
        wxTreeItemIdValue cookie;
        const auto root = tree->GetRootItem();
        for (auto child = tree->GetFirstChild(root, cookie); child.IsOk();
             child = tree->GetNextChild(root, cookie))
            texts.push_back(tree->GetItemText(child));
        return texts;
    }
};

TEST_F(CataloguePagesTest, TheProductsPageFiltersByFolder) {
    productFolders();
    auto* page = openPage<ItemsPanel>(cmd::items);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(frame->GetTitle().ToStdWstring().find(L"Изделия") != std::wstring::npos, true);
    auto* tree = page->getTree();
    EXPECT_EQ(tree->GetItemText(tree->GetRootItem()), L"Изделия");
    EXPECT_EQ(childNames(tree), (std::vector<wxString>{L"Кухни", L"шкафы"}));  // sorted
    // The page opens on the root and lists only the root's own product; the one in "Кухни" stays
    // out until that folder is selected.
    EXPECT_EQ(names(page), (std::vector<std::wstring>{L"Стол обеденный"}));
    EXPECT_FALSE(cat::isEnabled(cat::deleteFolder, {}).value());

    tree->SelectItem(childNamed(tree, L"Кухни"));
    wx::testing::yieldFor(20);
    EXPECT_EQ(names(page), (std::vector<std::wstring>{L"Кухня угловая"}));
    tree->SelectItem(childNamed(tree, L"шкафы"));
    EXPECT_TRUE(names(page).empty());
    // Runs the toolbar's update handlers now; otherwise the tools would keep their former state
    // until the next idle time.
    page->getToolbar()->UpdateWindowUI();
    // "шкафы" is an empty folder below the root: it can be deleted, but there is no row to open.
    EXPECT_TRUE(page->getToolbar()->GetToolEnabled(cat::deleteFolder));
    EXPECT_FALSE(page->getToolbar()->GetToolEnabled(cat::openRecord));
    tree->SelectItem(tree->GetRootItem());
    page->getToolbar()->UpdateWindowUI();
    EXPECT_FALSE(page->getToolbar()->GetToolEnabled(cat::deleteFolder));
}

TEST_F(CataloguePagesTest, FoldersAreAddedRenamedDeletedAndRefused) {
    productFolders();
    auto* page = openPage<ItemsPanel>(cmd::items);
    auto* tree = page->getTree();
    command(page, cat::addFolder);
    const auto added = childNamed(tree, L"Новая группа");
    ASSERT_TRUE(added.IsOk());
    // The root, its two folders and the new one make 1 + 2 + 1 = 4 rows.
    EXPECT_EQ(rows(L"Rubric"), 4);

    // Stands in for the end of a label edit, so no text control has to be opened in the tree.
    wxTreeEvent renamed(wxEVT_TREE_END_LABEL_EDIT, tree, added);
    renamed.SetLabel(wxS("Детская"));
    tree->GetEventHandler()->ProcessEvent(renamed);
    wx::testing::settle();  // the name is stored once the edit's event is over
    EXPECT_EQ(childNames(tree), (std::vector<wxString>{L"Детская", L"Кухни", L"шкафы"}));
    // Loaded again from the database to prove the name was stored. The folder added last is last
    // here, though the tree sorts it first.
    EXPECT_EQ(loadRubricRoot(shell->getDataConnection(), L"items", L"Изделия")->rubrics.back()->name,
              L"Детская");

    tree->SelectItem(childNamed(tree, L"Кухни"));
    // "Кухни" still holds a product, so the command must answer with a message and leave both the
    // tree and the table as they were.
    command(page, cat::deleteFolder);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, L"Невозможно удалить непустую папку [Кухни]");
    EXPECT_TRUE(childNamed(tree, L"Кухни").IsOk());
    EXPECT_EQ(rows(L"Rubric"), 4);

    tree->SelectItem(childNamed(tree, L"Детская"));
    command(page, cat::deleteFolder);
    EXPECT_FALSE(childNamed(tree, L"Детская").IsOk());
    EXPECT_EQ(rows(L"Rubric"), 3);
    // Still the one message from the refusal above: deleting the empty folder raised no other.
    EXPECT_EQ(messages.messages.size(), 1u);
}

TEST_F(CataloguePagesTest, AFolderSaveThatFailsIsShownAndStoresNothing) {
    productFolders();
    auto* page = openPage<ItemsPanel>(cmd::items);
    auto* tree = page->getTree();
    // The folder's own table stays, and only the table of links between folders goes, so adding a
    // folder fails in the database.
    run(L"DROP TABLE rubricsOfRubric");
    tree->SelectItem(tree->GetRootItem());
    command(page, cat::addFolder);
    ASSERT_EQ(messages.messages.size(), 1u);  // the dispatcher's box "Ошибка"
    EXPECT_FALSE(messages.messages[0].question);
    EXPECT_FALSE(childNamed(tree, L"Новая группа").IsOk());
    // The three folders from the setup and no more: nothing of the failed save may remain in the
    // table.
    EXPECT_EQ(rows(L"Rubric"), 3);
}

TEST_F(CataloguePagesTest, ARowDraggedOntoAFolderMovesItsRecord) {
    const auto root = productFolders();
    auto* page = openPage<ItemsPanel>(cmd::items);
    auto* tree = page->getTree();
    auto* grid = page->getGrid();
    auto* cells = grid->GetGridWindow();
    // Row 0 is "Стол обеденный", the only product in the root folder that the page opens on.
    const wxRect cell = grid->CellToRect(0, 1);
    const wxPoint press = cell.GetPosition() + wxPoint(5, 5);
    wxRect label;
    ASSERT_TRUE(tree->GetBoundingRect(childNamed(tree, L"шкафы"), label, true));
    // The drop point over the tree is converted to the grid window's coordinates, because every
    // mouse event below is sent to that window, even the ones that lie outside it.
    const wxPoint drop = cells->ScreenToClient(tree->ClientToScreen(label.GetPosition() + wxPoint(3, 3)));

    auto send = [cells](wxEventType type, const wxPoint& at) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(cells);
        cells->GetEventHandler()->ProcessEvent(event);
    };
    send(wxEVT_LEFT_DOWN, press);
    EXPECT_EQ(page->getDragAgent()->state(), GridToRubricatorTreeDnDAgent::pressed);
    // A move of 5 pixels is still a click with an unsteady hand: the agent stays in its pressed
    // state until the pointer has gone further.
    send(wxEVT_MOTION, press + wxPoint(5, 0));
    EXPECT_EQ(page->getDragAgent()->state(), GridToRubricatorTreeDnDAgent::pressed);
    send(wxEVT_MOTION, drop);
    EXPECT_EQ(page->getDragAgent()->state(), GridToRubricatorTreeDnDAgent::dragging);
    send(wxEVT_LEFT_UP, drop);
    EXPECT_EQ(page->getDragAgent()->state(), GridToRubricatorTreeDnDAgent::idle);
    EXPECT_TRUE(names(page).empty());  // the record left the shown folder
    tree->SelectItem(childNamed(tree, L"шкафы"));
    EXPECT_EQ(names(page), (std::vector<std::wstring>{L"Стол обеденный"}));
}

TEST_F(CataloguePagesTest, TheChooserReturnsTheLiveMachineAndKeepsItsSize) {
    auto saw = cutting::Tool::create();
    saw->name = L"Пила Альфа";
    save<cutting::ToolClass>(saw);
    auto other = cutting::Tool::create();
    other->name = L"Пила Бета";
    save<cutting::ToolClass>(other);
    // Copied now because the object is released further down, while its key is still needed to
    // select the row.
    const std::int32_t sawKey = saw->getId();
    using Chooser = dpm::LookupDataFieldEditor<ToolsPanel>;
    using Window = dpm::LookupChooserDialog;
    {
        Chooser chooser(choosingPanelMaker<ToolsPanel>(*shell));
        // The inside, as the program keeps it: the whole counts the window
        // manager's frame once the toolkit has learned it from an earlier case.
        EXPECT_EQ(chooser.dialog().GetClientSize(), wxSize(640, 480));
        EXPECT_EQ(chooser.panel->getToolbar()->GetToolShortHelp(cat::openRecord),
                  L"Открыть для редактирования");
        dpm::LookupValue value;
        // Registered before chooseValue, which blocks in the dialog's modal loop until this
        // callback has made the choice.
        whenModal<Window>([&chooser, sawKey](Window&) {
            chooser.panel->selectById(sawKey);
            command(chooser.panel.get(), cat::activateRecord);  // Enter on the row
        });
        EXPECT_TRUE(chooser.chooseValue(value));
        EXPECT_EQ(value, saw);  // the object already in memory

        // A load that fails keeps the field's value: here the other machine.
        value = other;
        // The value was moved to the other machine just above, so this drops the test's last
        // reference, and choosing the key again has to go to the database.
        saw.reset();  // no longer in memory: the choice must read it
        // With the table renamed the read must fail, although the row selected in the chooser is
        // already on the screen.
        run(L"ALTER TABLE Tool RENAME TO ToolGone");
        whenModal<Window>([&chooser, sawKey](Window& dialog) {
            chooser.panel->selectById(sawKey);
            dialog.EndModal(wxID_OK);
        });
        EXPECT_ANY_THROW(chooser.chooseValue(value));
        EXPECT_EQ(value, other);
        // The table gets its name back so that the rest of the test, including a second chooser,
        // can read the machines.
        run(L"ALTER TABLE ToolGone RENAME TO Tool");

        // Cancel leaves the value too.
        whenModal<Window>([](Window& dialog) { dialog.EndModal(wxID_CANCEL); });
        EXPECT_FALSE(chooser.chooseValue(value));
        EXPECT_EQ(value, other);
        chooser.dialog().SetClientSize(700, 520);
    }
    Chooser again(choosingPanelMaker<ToolsPanel>(*shell));
    // The first chooser is destroyed at the end of the block above, and the new one opens at the
    // 700 by 520 it was left at, not at 640 by 480.
    EXPECT_EQ(again.dialog().GetClientSize(), wxSize(700, 520));
}

// Escape pressed as soon as a chooser is up cancels it: a catalogue with
// folders (materials) and one without (machines).
TEST_F(CataloguePagesTest, EscapeAsAChooserOpensCancelsIt) {
    // Declared first so that it outlives both choosers: locals are destroyed in reverse order, and
    // the dialogs need the manager for activation and focus.
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    using Window = dpm::LookupChooserDialog;
    // Returns whether Escape itself closed the dialog, which chooseValue alone cannot tell, since
    // it returns false for the fallback cancel too.
    const auto escapeCancels = [](dpm::ILookupDataFieldEditor& chooser) {
        bool cancelled = false;
        whenModal<Window>([&cancelled](Window& dialog) {
            // Up as a user meets it: the manager's active window, standing still.
            wx::testing::waitPlaced(&dialog);
            // The simulated key goes to whichever window has the focus, so pressing it earlier
            // could lose it.
            wx::testing::waitUntil([] { return wxWindow::FindFocus() != nullptr; });
            wxUIActionSimulator().Char(WXK_ESCAPE);
            cancelled = wx::testing::waitUntil([&] { return !dialog.IsModal(); });
            // Ends the dialog when Escape did not, so that a failure is reported and the test does
            // not hang in the modal loop.
            if (!cancelled) dialog.EndModal(wxID_CANCEL);
        });
        dpm::LookupValue value;
        EXPECT_FALSE(chooser.chooseValue(value));
        return cancelled;
    };
    dpm::LookupDataFieldEditor<MaterialsPanel> materials(choosingPanelMaker<MaterialsPanel>(*shell));
    EXPECT_TRUE(escapeCancels(materials)) << "materials";
    dpm::LookupDataFieldEditor<ToolsPanel> machines(choosingPanelMaker<ToolsPanel>(*shell));
    EXPECT_TRUE(escapeCancels(machines)) << "machines";
}

TEST_F(CataloguePagesTest, CancelInTheMachineDialogLeavesTheMachine) {
    auto saw = cutting::Tool::create();
    saw->name = L"Пила Альфа";
    save<cutting::ToolClass>(saw);
    auto* page = openPage<ToolsPanel>(cmd::tools);
    ASSERT_NE(page, nullptr);
    page->getGrid()->SetGridCursor(0, 0);
    // Changes a plain field, a field of a nested operation and the presence of another operation,
    // so a dialog that shared any of these with the live machine would be caught.
    whenModal<ToolEditDialog>([](ToolEditDialog& dialog) {
        dialog.record()->name = L"Пила Бета";
        dialog.record()->trimOperation->leftEdgeWidth = 0.02;
        dialog.record()->enableHsOperation(false);
        dialog.EndModal(wxID_CANCEL);
    });
    command(page, cat::activateRecord);  // Enter opens the machine
    EXPECT_EQ(saw->name, L"Пила Альфа");
    EXPECT_DOUBLE_EQ(saw->trimOperation->leftEdgeWidth, 0);
    EXPECT_TRUE(saw->hasHsOperation());
    EXPECT_EQ(page->getRowSource().GetValue(0, 0), L"Пила Альфа");
}

TEST_F(CataloguePagesTest, APendingSubstitutionRowSurvivesAPageSwitch) {
    auto* page = openPage<SubstitutionsPanel>(cmd::substitutions);
    ASSERT_NE(page, nullptr);
    command(page, cat::addRecord);
    page->getRowSource().SetValue(0, 0, L"Фасад");
    ASSERT_NE(openPage<ToolsPanel>(cmd::tools), nullptr);
    // Leaving the page stored the pending row; no separate save command was given.
    EXPECT_EQ(rows(L"Substitution"), 1);

    // A row whose key another desktop's row holds (a key handed out twice)
    // takes a new key from the page's key source and is stored under it.
    page = openPage<SubstitutionsPanel>(cmd::substitutions);
    page->getGrid()->SetGridCursor(0, 0);
    const std::int32_t stored = page->getSelectedId();
    // Writes the key straight into the row through a field over the page's own recordset, which
    // sets up a clash that typing into the grid does not produce.
    const auto giveKey = [&](int row, std::int32_t value) {
        odbc_dpm::ODBCIntDataField key(L"Код", domains::DisplayUnits::instance().pieces,
                                       std::make_shared<odbc::LongDataHolder>(
                                           L"id", domains::IntegerDomain(L"", INT32_MIN, INT32_MAX)),
                                       page->getRowSource().getRecordset());
        key.setValue(page->getRowSource().getRow(row), value);
    };
    command(page, cat::addRecord);
    page->getRowSource().SetValue(1, 0, L"Кромка");
    giveKey(1, stored);
    ASSERT_NE(openPage<ToolsPanel>(cmd::tools), nullptr);
    EXPECT_TRUE(messages.messages.empty());
    // Both rows are stored, with no message: the second one was saved under a new key in place of
    // the taken one.
    EXPECT_EQ(rows(L"Substitution"), 2);

    // A row the database refuses (its key taken, and the key source hands
    // out only that key) keeps the page, and the box says why.
    page = openPage<SubstitutionsPanel>(cmd::substitutions);
    // Replaces the current key source with one that gives the same taken key again, so a retry
    // cannot succeed this time.
    persistence::setCurrentIdGenerator(std::make_unique<qz::testing::StuckKeySource>(stored));
    command(page, cat::addRecord);
    page->getRowSource().SetValue(2, 0, L"Стекло");
    giveKey(2, stored);
    // The result is ignored because the switch is expected to be refused; the next check looks at
    // the page the frame still shows.
    openPage<ToolsPanel>(cmd::tools);
    EXPECT_EQ(frame->page(), page);
    ASSERT_FALSE(messages.messages.empty());
    EXPECT_EQ(messages.messages.back().text, tools::translate(odbc::takenKeyText));
    EXPECT_EQ(rows(L"Substitution"), 2);

    // New, Exit and the close box ask the page too.
    command(frame, cmd::newOrder);
    EXPECT_EQ(frame->page(), page);
    command(frame, cmd::exitProgram);
    // False lets the close handler veto, which is how the page with the unsaved row can keep the
    // frame open.
    frame->Close(false);
    EXPECT_TRUE(frameAlive());
    EXPECT_EQ(frame->page(), page);
}

}  // namespace
}  // namespace qz::Tavrin::testing
