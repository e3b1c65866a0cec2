// Catalogue pages on this desktop, under a window manager, while another
// desktop (a process of its own) deletes a record they still list. On
// «Листы», a stock record or an offcut gone with its order taken back to
// «Ожидает» there: Enter, Shift+Insert and Delete on its row (clicked), the
// row dragged onto a folder with the mouse, and a material deleted there
// chosen in the stock dialog's look-up each say in Russian what happened,
// the page (or the chooser) shows the stored rows, no record dialog opens
// and nothing is stored back. A stock row dragged onto a folder deleted
// there says so; the tree shows the stored folders and the record stays in
// its folder. On «Замены», a row deleted there is not
// stored back when changed here, and Delete on one says it is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <wx/uiaction.h>

#include "app/core/catalogues/catalogue_store.h"
#include "app/core/catalogues/rubric.h"
#include "app/core/catalogues/rubric_edits.h"
#include "app/core/catalogues/record_refusals.h"
#include "app/core/orders/order_operations.h"
#include "app/core/orders/other_desktop.h"
#include "app/core/shell/command_rules.h"
#include "app/ui/catalogues/folder_deleted_there.h"
#include "app/ui/catalogues/materials_panel.h"
#include "app/ui/catalogues/record_dialog_helpers.h"
#include "app/ui/catalogues/rubricator_tree.h"
#include "app/ui/catalogues/sheet_balance_edit_dialog.h"
#include "app/ui/catalogues/substitutions_panel.h"
#include "app/ui/orders/open_order_on_stock_fixture.h"
#include "app/ui/orders/order_pages_fixture.h"
#include "app/ui/shell/managed_shell_fixture.h"
#include "app/ui/shell/toolkit_answers.h"
#include "dpm/lookup_chooser.h"
#include "dpm/value_lookup_control.h"
#include "support/wx_test.h"
#include "tools/property_registry.h"
#include "tools/text.h"
#include "tools/translation.h"
#include "wx/question_box.h"

namespace qz::Tavrin::testing {
namespace {

// The first row of the grid showing text in any column; -1 when none does.
int rowShowing(wxGrid* grid, const std::wstring& text) {
    for (int row = 0; row < grid->GetNumberRows(); ++row)
        for (int col = 0; col < grid->GetNumberCols(); ++col)
            if (grid->GetTable()->GetValue(row, col).ToStdWstring() == text) return row;
    return -1;
}

// Where a user clicks a row: in its first cell, a little inside.
wxPoint rowPoint(wxGrid* grid, int row) {
    const wxRect cell = grid->CellToRect(row, 0);
    return grid->CalcScrolledPosition(cell.GetPosition()) + wxPoint(6, cell.height / 2);
}

// The other desktop's work on the order: its state changed, offcuts saved.
void changeStateThere(ApplicationData& data, std::int32_t order, std::int32_t state) {
    auto& settings = tools::PropertyRegistry::instance();
    settings.section = L"OffcutOptions";
    settings.setBool(L"saveOffcuts", true);
    OrderOperations operations(data);
    operations.openOrder(order);
    operations.changeOrderState(state);
}

// 16 sheets of L2800 in stock; the order PA-2, open and stored here, takes 3.
template <class Backend>
class RecordDeletedElsewherePageTest : public OpenOrderOnStockTest<Backend> {
protected:
    RecordDeletedElsewherePageTest() : OpenOrderOnStockTest<Backend>(16, 3, L"PA-2") {}

    std::vector<std::wstring> shownCodes() const { return columnTexts(this->page()->getGrid(), 0); }

    // A record of «Листы» that the page lists and the other desktop then
    // deletes, by its code: a stock record of its own, or an offcut of the
    // order put in production and taken back to waiting there. The page
    // still lists it; its stored rows are those of before.
    std::wstring listedThenDeletedThere(bool offcut, const std::vector<std::wstring>& before) {
        std::int32_t key = 0;
        if (offcut) {
            this->onOtherDesktop([order = this->orderKey](ApplicationData& data) {
                changeStateThere(data, order, pvn::inProduction);
            });
        } else {
            auto format = cutting::testing::format(this->stock->sheetBatch->sheetScheme->cutPolicy->tool, 0.9, 0.6);
            format->label = L"L0900";
            key = this->storeStock(format, 5)->getId();
        }
        this->page()->refreshRows();
        const std::vector<std::wstring> listed = shownCodes();
        std::wstring added;
        for (const std::wstring& code : listed)
            if (std::find(before.begin(), before.end(), code) == before.end()) added = code;
        EXPECT_FALSE(added.empty()) << "no new row listed";
        this->onOtherDesktop([offcut, key, order = this->orderKey](ApplicationData& data) {
            if (offcut)
                changeStateThere(data, order, pvn::waiting);
            else
                deleteCatalogueRecord<pvn::SheetBalanceClass>({data.getDataConnection(), data.getValueRegistry()},
                                                              key);
        });
        return added;
    }

    // The row of the code clicked with the mouse.
    void clickRow(const std::wstring& code) {
        dpm::DataGrid* grid = this->page()->getGrid();
        const auto codes = shownCodes();
        const auto found = std::find(codes.begin(), codes.end(), code);
        ASSERT_NE(found, codes.end()) << tools::toNarrow(code);
        const int row = static_cast<int>(found - codes.begin());
        wx::testing::clickWithMouse(grid->GetGridWindow(), cellPoint(row));
        ASSERT_EQ(grid->GetGridCursorRow(), row);
    }

    wxPoint cellPoint(int row) const { return rowPoint(this->page()->getGrid(), row); }

    // The row of the code pressed with the mouse, moved a little (a drag
    // starts) and released over the folder's label.
    void dragRowOnto(const std::wstring& code, const wxString& folder) {
        RubricatorTree* tree = this->page()->getTree();
        const auto codes = shownCodes();
        const auto found = std::find(codes.begin(), codes.end(), code);
        ASSERT_NE(found, codes.end()) << tools::toNarrow(code);
        const wxPoint cell = cellPoint(static_cast<int>(found - codes.begin()));
        wxRect label;
        ASSERT_TRUE(tree->GetBoundingRect(itemNamed(tree, folder), label, true));
        wxWindow* cells = this->page()->getGrid()->GetGridWindow();
        wx::testing::pressMouseOn(cells, cell);
        wx::testing::movePointer(cells->ClientToScreen(cell + wxPoint(12, 0)));
        wx::testing::releaseMouseAt(tree->ClientToScreen(label.GetPosition() + wxPoint(3, label.height / 2)));
    }

    int storedStockRows() {
        const int count = this->countRows(*this->connection, L"SheetBalance");
        this->connection->commit();
        return count;
    }

    static void answerYes(wx::QuestionBox& box) { wx::testing::clickWithMouse(box.FindWindow(wxID_YES)); }
};

TYPED_TEST_SUITE(RecordDeletedElsewherePageTest, Backends, BackendNames);

TYPED_TEST(RecordDeletedElsewherePageTest, KeysOnARowDeletedElsewhereSayItAndTheStoredRowsStay) {
    const struct Key {
        const char* what;
        int key;
        int modifiers;
        const wchar_t* box;
    } keys[] = {{"Enter", WXK_RETURN, 0, recordNotFoundText},
                {"Shift+Insert", WXK_INSERT, wxMOD_SHIFT, recordNotFoundText},
                {"Delete, answered Да", WXK_DELETE, 0, recordAlreadyDeletedText}};
    for (const bool offcut : {false, true}) {
        for (const Key& key : keys) {
            SCOPED_TRACE(std::string(offcut ? "an offcut, " : "a stock record, ") + key.what);
            const std::vector<std::wstring> stored = this->shownCodes();
            const int storedRows = this->storedStockRows();
            const std::wstring code = this->listedThenDeletedThere(offcut, stored);
            ASSERT_EQ(this->storedStockRows(), storedRows);
            ToolkitQuestions sink;
            int dialogs = 0;
            const DialogAnswer<SheetBalanceEditDialog> dialog([&](SheetBalanceEditDialog&) {
                ++dialogs;
                wxUIActionSimulator().Char(WXK_ESCAPE);
            });
            const DialogAnswer<wx::QuestionBox> yes(TestFixture::answerYes);
            ASSERT_NO_FATAL_FAILURE(this->clickRow(code));
            wx::testing::pressKey(key.key, key.modifiers);
            wx::testing::settle();
            EXPECT_EQ(sink.boxes, std::vector<std::wstring>{tools::translate(key.box)});
            EXPECT_EQ(dialogs, 0);
            EXPECT_EQ(this->shownCodes(), stored);
            EXPECT_EQ(this->storedStockRows(), storedRows);
        }
    }
}

// The row of L0900, deleted there, dragged with the mouse onto the folder
// «Обрезки»: the box, the stored rows, and no record in the folder.
TYPED_TEST(RecordDeletedElsewherePageTest, ARowDeletedElsewhereDraggedOntoAFolderSaysItAndMovesNothing) {
    RubricatorTree* tree = this->page()->getTree();
    const auto folder = addRubric(this->shell->getDataConnection(), tree->getRootRubric(), tree->getRootRubric(), L"Обрезки");
    tree->fillTree();
    const std::vector<std::wstring> stored = this->shownCodes();
    const std::wstring code = this->listedThenDeletedThere(false, stored);

    ToolkitQuestions sink;
    ASSERT_NO_FATAL_FAILURE(this->dragRowOnto(code, L"Обрезки"));
    EXPECT_EQ(sink.boxes, std::vector<std::wstring>{tools::translate(recordNotFoundText)});
    EXPECT_EQ(this->shownCodes(), stored);
    EXPECT_EQ(this->countRows(*this->connection, L"SheetScheme WHERE rubricId = " + std::to_wstring(folder->getId())),
              0);
    this->connection->commit();
}

// The row of L2800, in the top folder, dragged with the mouse onto the
// folder «Обрезки», which another desktop deleted: the box says in Russian
// that the folder is gone, the tree shows the stored folders (without it,
// the top folder selected), and L2800 stays stored in the top folder and
// listed there.
TYPED_TEST(RecordDeletedElsewherePageTest, ARowDraggedOntoAFolderDeletedElsewhereSaysItAndStaysInItsFolder) {
    RubricatorTree* tree = this->page()->getTree();
    const std::int32_t top = tree->getRootRubric()->getId();
    for (const wchar_t* name : {L"Обрезки", L"Склад"})
        addRubric(this->shell->getDataConnection(), tree->getRootRubric(), tree->getRootRubric(), name);
    tree->showStoredFolders();
    const std::vector<std::wstring> listed = this->shownCodes();
    ASSERT_NE(std::find(listed.begin(), listed.end(), L"L2800"), listed.end());
    deleteFolderThere(this->folderText(), L"sheets", L"Листы", L"Обрезки");

    ToolkitQuestions sink;
    ASSERT_NO_FATAL_FAILURE(this->dragRowOnto(L"L2800", L"Обрезки"));
    wx::testing::settle();
    EXPECT_EQ(sink.boxes, std::vector<std::wstring>{tools::translate(folderDeletedElsewhereText)});
    EXPECT_FALSE(itemNamed(tree, L"Обрезки").IsOk());
    EXPECT_TRUE(itemNamed(tree, L"Склад").IsOk());
    EXPECT_EQ(tree->GetSelection(), tree->GetRootItem());
    EXPECT_EQ(this->shownCodes(), listed);
    EXPECT_EQ(this->storedStock()->sheetBatch->sheetScheme->rubricId, top);
}

// The stock dialog of L2800 opened with Enter; the material «ЛДСП Орех»,
// listed by its look-up's chooser, deleted there; then «...» clicked, its
// row clicked and chosen with Enter: the box says the record is gone, the
// dialog stays open with the board it showed, and the chooser, opened again,
// no longer lists it.
TYPED_TEST(RecordDeletedElsewherePageTest, AMaterialDeletedElsewhereChosenInTheStockDialogSaysItAndKeepsTheDialog) {
    auto walnut = pvn::testing::material(L"ЛДСП Орех");
    walnut->rubricId = loadRubricRoot(this->shell->getDataConnection(), L"materials", L"Материалы")->getId();
    saveRecord<pvn::MaterialClass>(this->shell->data(), walnut);
    const std::int32_t walnutKey = walnut->getId();
    walnut.reset();

    ToolkitQuestions sink;
    wxString shownBefore, shownAfter;
    bool openAfterBox = false;
    std::vector<bool> listed;  // whether each opening of the chooser lists «ЛДСП Орех»
    const DialogAnswer<SheetBalanceEditDialog> stockDialog([&](SheetBalanceEditDialog& dialog) {
        dpm::LookupControl* material = windowsOf<dpm::LookupControl>(&dialog).at(0);
        shownBefore = material->text()->GetValue();
        this->onOtherDesktop([walnutKey](ApplicationData& data) {
            deleteCatalogueRecord<pvn::MaterialClass>({data.getDataConnection(), data.getValueRegistry()},
                                                      walnutKey);
        });
        for (const bool choose : {true, false}) {
            const DialogAnswer<dpm::LookupChooserDialog> chooser([&](dpm::LookupChooserDialog& window) {
                dpm::DataGrid* grid = windowsOf<MaterialsPanel>(&window).at(0)->getGrid();
                const int row = rowShowing(grid, L"ЛДСП Орех");
                listed.push_back(row >= 0);
                if (!choose || row < 0) {
                    wx::testing::pressKey(WXK_ESCAPE);
                    return;
                }
                wx::testing::clickWithMouse(grid->GetGridWindow(), rowPoint(grid, row));
                wx::testing::pressKey(WXK_RETURN);
            });
            wx::testing::clickWithMouse(material->button());
            ASSERT_TRUE(wx::testing::waitUntil([&] { return chooser.answered == 1 && dialog.IsActive(); }));
            if (choose) {
                ASSERT_TRUE(wx::testing::waitUntil([&] { return !sink.boxes.empty(); }));
                openAfterBox = dialog.IsModal();
                shownAfter = material->text()->GetValue();
            }
        }
        wxUIActionSimulator().Char(WXK_ESCAPE);  // «Отменить»
    });
    this->openRow(L"L2800");
    ASSERT_EQ(stockDialog.answered, 1);
    EXPECT_EQ(sink.boxes, std::vector<std::wstring>{tools::translate(recordNotFoundText)});
    EXPECT_TRUE(openAfterBox);
    EXPECT_EQ(shownAfter, shownBefore);
    EXPECT_EQ(listed, (std::vector<bool>{true, false}));
    EXPECT_EQ(this->storedStock()->material->name, L"ЛДСП Бук");
}

// «Замены» in the main frame under a window manager: «ЛДСП» and «Кромка»
// listed, rows edited in place.
template <class Backend>
class SubstitutionDeletedElsewhereTest : public ManagedShellTest<Backend> {
protected:
    void SetUp() override {
        ManagedShellTest<Backend>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        this->frame->showPage(commands::substitutions);
        ASSERT_NE(page(), nullptr);
        for (const auto& [name, materialClass] : {std::pair{L"ЛДСП", 0}, std::pair{L"Кромка", 1}}) {
            auto made = pvn::testing::substitution(name, materialClass);
            saveRecord<pvn::SubstitutionClass>(this->shell->data(), made);
            keys.push_back(made->getId());
        }
        page()->refreshRows();
        ASSERT_EQ(shownNames(), (std::vector<std::wstring>{L"ЛДСП", L"Кромка"}));
    }
    void addPages(PageMakers& pages) override { addCataloguePages(pages, *this->shell); }

    SubstitutionsPanel* page() const { return dynamic_cast<SubstitutionsPanel*>(this->frame->page()); }
    std::vector<std::wstring> shownNames() const { return columnTexts(page()->getGrid(), 0); }

    void deleteThere(std::int32_t key) {
        runOnOtherDesktop(this->folderText(), [key](ApplicationData& data) {
            deleteCatalogueRecord<pvn::SubstitutionClass>({data.getDataConnection(), data.getValueRegistry()}, key);
        });
    }
    void clickName(int row) {
        wx::testing::clickWithMouse(page()->getGrid()->GetGridWindow(), rowPoint(page()->getGrid(), row));
    }
    std::vector<std::wstring> storedNames() {
        std::vector<std::wstring> names;
        odbc::Recordset rs(L"", *this->connection);
        rs.executeQuery(L"SELECT name FROM Substitution ORDER BY name");
        while (rs.fetch()) names.push_back(rs.getColumn(0)->holder->getAsString());
        rs.closeCursor();
        this->connection->commit();
        return names;
    }

    std::vector<std::int32_t> keys;
};

TYPED_TEST_SUITE(SubstitutionDeletedElsewhereTest, Backends, BackendNames);

// «Кромка», deleted there, renamed here by typing into its row and leaving
// it with ↑: the box says nothing was stored, the page shows the stored
// rows, and the name is not stored back. «ЛДСП», deleted there, then Delete
// here (answered Да): the box says it is gone already, and its row goes.
TYPED_TEST(SubstitutionDeletedElsewhereTest, ARowDeletedElsewhereIsNotStoredBackAndDeleteSaysItIsGone) {
    ToolkitQuestions sink;
    this->deleteThere(this->keys[1]);
    this->clickName(1);
    wx::testing::typeText("Kromka 2");  // the first letter opens the editor
    wx::testing::pressKey(WXK_RETURN);
    wx::testing::pressKey(WXK_UP);
    EXPECT_EQ(sink.boxes, std::vector<std::wstring>{tools::translate(recordDeletedElsewhereText)});
    EXPECT_EQ(this->shownNames(), std::vector<std::wstring>{L"ЛДСП"});
    EXPECT_EQ(this->storedNames(), std::vector<std::wstring>{L"ЛДСП"});

    this->deleteThere(this->keys[0]);
    const DialogAnswer<wx::QuestionBox> yes(
        [](wx::QuestionBox& box) { wx::testing::clickWithMouse(box.FindWindow(wxID_YES)); });
    this->clickName(0);
    wx::testing::pressKey(WXK_DELETE);
    EXPECT_EQ(yes.answered, 1);
    EXPECT_EQ(sink.boxes, (std::vector<std::wstring>{tools::translate(recordDeletedElsewhereText),
                                                     tools::translate(recordAlreadyDeletedText)}));
    EXPECT_TRUE(this->shownNames().empty());
    EXPECT_TRUE(this->storedNames().empty());
}

}  // namespace
}  // namespace qz::Tavrin::testing
