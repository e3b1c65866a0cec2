// The product dialog on both backends: lines added through the tools (a
// new line copies the last), material and substitution emptying each
// other, the bill saved and read back equal, the last typed value kept when
// Enter or OK ends the dialog, and Cancel putting the live product back.
#include <gtest/gtest.h>

#include <wx/notebook.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "app/ui/catalogues/catalogue_context.h"
#include "app/ui/catalogues/catalogue_fixture.h"
#include "app/ui/catalogues/item_edit_dialog.h"
#include "app/ui/catalogues/record_dialog_helpers.h"
#include "dpm/data_grid.h"
#include "pvn/fixtures.h"
#include "pvn/pvn_classes.h"
#include "support/window_manager.h"
#include "support/wx_test.h"
#include "wx/placement_checks.h"

namespace qz::Tavrin::testing {
namespace {

namespace co = composition;
using pvn::Item;

// The event goes straight to the toolbar's handler and is processed before the call returns, so
// callers check the grid on the next line without yielding. No pointer is involved and the tool's
// enabled state isn't looked at; toolEnabled covers that separately.
void clickTool(wxToolBar* toolbar, int id) {
    wxCommandEvent click(wxEVT_TOOL, id);
    click.SetEventObject(toolbar);
    toolbar->GetEventHandler()->ProcessEvent(click);
}

// Tool states are normally refreshed in idle time. UpdateWindowUI asks for them now, so the answer
// matches the lines the grid holds at this moment.
bool toolEnabled(wxToolBar* toolbar, int id) {
    toolbar->UpdateWindowUI();
    return toolbar->GetToolEnabled(id);
}

// A column number beyond the source, or a column that is no lookup, throws here instead of handing
// back a null to be used later. The number is taken as the position in the source's own column
// list.
dpm::ILookupDataField& lookup(dpm::DataGrid* grid, int col) {
    return dynamic_cast<dpm::ILookupDataField&>(*grid->source().columns.at(col));
}

// The base class depends on Backend, so its members are reached with this->, and its member
// templates with this->template. Without these the compiler would not look for the names in the
// base.
template <class Backend>
class ItemEditDialogTest : public CatalogueTest<Backend> {
protected:
    // A skip or a fatal failure in the base's SetUp only leaves that function, so it is tested for
    // here before anything is saved. The substitution is stored before the two parts that are
    // built on it. Part sizes are given in thousandfold smaller numbers than the grid shows: 0.72
    // appears as 720.
    void SetUp() override {
        CatalogueTest<Backend>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        board = pvn::testing::substitution(L"Корпус");
        edging = pvn::testing::material(L"Кромка ПВХ", false, pvn::Material::edgingClass);
        handle = pvn::testing::material(L"Ручка", false, pvn::Material::hardwareClass);
        side = pvn::testing::catalogPart(L"Б-1", board, 0.72, 0.56);
        shelf = pvn::testing::catalogPart(L"П-1", board, 0.564, 0.5);
        this->template save<pvn::SubstitutionClass>(board);
        this->template save<pvn::MaterialClass>(edging);
        this->template save<pvn::MaterialClass>(handle);
        this->template save<pvn::PartProductionSchemeClass>(side);
        this->template save<pvn::PartProductionSchemeClass>(shelf);
    }

    std::shared_ptr<pvn::Substitution> board;
    std::shared_ptr<pvn::Material> edging, handle;
    std::shared_ptr<pvn::PartProductionScheme> side, shelf;
};

TYPED_TEST_SUITE(ItemEditDialogTest, Backends, BackendNames);

// Builds two part lines and two material lines through the dialog, then saves and loads the
// product to compare them. In the parts grid column 0 is the part lookup, columns 1 to 3 are
// read-only and filled from the part, and column 4 is the quantity. In the materials grid columns
// 0 and 1 are the material and the substitution, and column 2 is the quantity.
TYPED_TEST(ItemEditDialogTest, ABillTypedThroughTheToolsComesBackEqual) {
    auto product = pvn::testing::item(L"Тумба");
    // The callback is set up before editItem is called, because editItem comes back only after the
    // dialog has ended; all the editing happens in here.
    whenModal<ItemEditDialog>([this](ItemEditDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), L"Свойства изделия");
        auto& pages = dialog.pages();
        EXPECT_EQ(pages.notebook->GetPageText(0), L"Детали");
        EXPECT_EQ(pages.notebook->GetPageText(1), L"Материалы и фурнитура");
        EXPECT_EQ(pages.notebook->GetSelection(), 0);
        const wxSize size = dialog.GetClientSize();
        EXPECT_TRUE(size.x >= 400 && size.x <= 640 && size.y >= 300 && size.y <= 480) << size.x << "x" << size.y;

        auto* parts = pages.partsGrid;
        EXPECT_FALSE(toolEnabled(pages.partsToolbar, co::deletePartLine));
        clickTool(pages.partsToolbar, co::addPartLine);
        ASSERT_EQ(parts->GetNumberRows(), 1);
        EXPECT_EQ(parts->GetCellValue(0, 0), L"");  // a default line: no part, one piece
        EXPECT_EQ(parts->GetCellValue(0, 4), L"1");
        EXPECT_TRUE(toolEnabled(pages.partsToolbar, co::deletePartLine));
        lookup(parts, 0).setLookupValue(parts->source().getRow(0), this->side);
        // Changed before the next line is added: a copied line then shows 2, where a default one
        // would show 1.
        parts->SetCellValue(0, 4, L"2");
        EXPECT_EQ(parts->GetCellValue(0, 1), L"Б-1");
        EXPECT_EQ(parts->GetCellValue(0, 2), L"720");
        EXPECT_TRUE(parts->IsReadOnly(0, 1) && parts->IsReadOnly(0, 2) && parts->IsReadOnly(0, 3));
        clickTool(pages.partsToolbar, co::addPartLine);  // a copy of the last line
        ASSERT_EQ(parts->GetNumberRows(), 2);
        EXPECT_EQ(parts->GetGridCursorRow(), 1);
        EXPECT_EQ(parts->GetCellValue(1, 0), L"Деталь Б-1");
        EXPECT_EQ(parts->GetCellValue(1, 4), L"2");
        // The copy gets another part and quantity. The read-back below still expects side and 2 in
        // the first line, so a copy that shared its data with the original would be noticed.
        lookup(parts, 0).setLookupValue(parts->source().getRow(1), this->shelf);
        parts->SetCellValue(1, 4, L"3");

        auto* materials = pages.materialsGrid;
        clickTool(pages.materialsToolbar, co::addMaterialLine);
        EXPECT_EQ(materials->GetCellValue(0, 2), L"1.000");
        // The same row takes the handle, then the substitution, then the handle again, so each
        // field is seen to empty the other. It ends with the handle alone, which is what the
        // read-back expects.
        lookup(materials, 0).setLookupValue(materials->source().getRow(0), this->handle);
        lookup(materials, 1).setLookupValue(materials->source().getRow(0), this->board);
        EXPECT_EQ(materials->GetCellValue(0, 0), L"");  // the substitution emptied the material
        EXPECT_EQ(materials->GetCellValue(0, 1), L"Корпус");
        lookup(materials, 0).setLookupValue(materials->source().getRow(0), this->handle);
        EXPECT_EQ(materials->GetCellValue(0, 1), L"");  // and the other way round
        materials->SetCellValue(0, 2, L"4");
        clickTool(pages.materialsToolbar, co::addMaterialLine);
        lookup(materials, 0).setLookupValue(materials->source().getRow(1), this->edging);
        materials->SetCellValue(1, 2, L"2.5");
        // A third line that exists only to be deleted. With the cursor on row 2 the delete leaves
        // rows 0 and 1, and the cursor has to land on 1, as row 2 is gone.
        clickTool(pages.materialsToolbar, co::addMaterialLine);
        materials->SetGridCursor(2, 0);
        clickTool(pages.materialsToolbar, co::deleteMaterialLine);  // the last: cursor moves up
        EXPECT_EQ(materials->GetNumberRows(), 2);
        EXPECT_EQ(materials->GetGridCursorRow(), 1);
        pressOk(dialog);
    });
    // Stops the test unless the dialog ended with OK, as there would be no bill to compare. Saving
    // is a step of its own after the edit, and the id used for loading is read after it.
    ASSERT_TRUE(editItem(product, *this->shell));
    saveCatalogueRecord<pvn::ItemClass>(catalogueDatabase(*this->shell), product);

    const auto back = this->template loadFresh<pvn::ItemClass>(product->getId());
    const auto& partLines = back->productionScheme.parts;
    ASSERT_EQ(partLines.size(), 2u);
    // Parts and materials are compared by id, so the check holds even if the load makes new
    // objects for them.
    EXPECT_EQ(partLines[0].part->getId(), this->side->getId());
    EXPECT_EQ(partLines[0].quantity, 2);
    EXPECT_EQ(partLines[1].part->getId(), this->shelf->getId());
    EXPECT_EQ(partLines[1].quantity, 3);
    EXPECT_EQ(partLines[1].part->partScheme->label, L"П-1");
    const auto& materialLines = back->productionScheme.materials;
    ASSERT_EQ(materialLines.size(), 2u);
    EXPECT_EQ(materialLines[0].material->getId(), this->handle->getId());
    // This line held a substitution for a moment in the dialog; none may have reached the
    // database.
    EXPECT_FALSE(materialLines[0].substitution);
    EXPECT_DOUBLE_EQ(materialLines[0].quantity, 4);
    EXPECT_EQ(materialLines[1].material->getId(), this->edging->getId());
    EXPECT_DOUBLE_EQ(materialLines[1].quantity, 2.5);
}

// Two dialogs run one after the other on the same product object, which is never saved here; the
// checks read the live product.
TYPED_TEST(ItemEditDialogTest, EnterAndOkKeepTheLastTypedValue) {
    auto product = pvn::testing::item(L"Шкаф");
    product->productionScheme.parts.push_back(pvn::testing::partLine(this->side, 2));
    // Typed into the name, Enter pressed there: the default button ends the dialog.
    whenModal<ItemEditDialog>([](ItemEditDialog& dialog) {
        // The second text control is the name; the first is the label, as the Cancel test below
        // shows.
        auto* name = windowsOf<dpm::TextValueControl>(&dialog).at(1);
        // Simulated keys go to whatever window has the focus, so the dialog is raised and the name
        // focused first. The text is Latin because the simulator types plain ASCII.
        dialog.Raise();
        wx::testing::focusAndYield(name);
        name->SelectAll();
        wxUIActionSimulator keys;
        keys.Text("Shkaf-2");
        wx::testing::yieldFor(100);
        keys.Char(WXK_RETURN);
        // Waits up to about 400 ms (20 times 20 ms). If the dialog is still modal then, it is
        // cancelled by force, since editItem would otherwise never return and the run would hang.
        for (int i = 0; i < 20 && dialog.IsModal(); ++i) wx::testing::yieldFor(20);
        if (dialog.IsModal()) {
            ADD_FAILURE() << "Enter did not end the dialog";
            dialog.EndModal(wxID_CANCEL);
        }
    });
    EXPECT_TRUE(editItem(product, *this->shell));
    EXPECT_EQ(product->name, L"Shkaf-2");

    // A quantity typed into an open cell, then OK.
    whenModal<ItemEditDialog>([](ItemEditDialog& dialog) {
        auto* parts = dialog.pages().partsGrid;
        parts->SetGridCursor(0, 4);
        parts->EnableCellEditControl();
        wx::testing::yieldFor(30);
        ASSERT_TRUE(parts->IsCellEditControlShown());
        // GetCellEditor adds a reference that the caller must give back with DecRef. The text
        // control stays valid afterwards because the grid holds its own reference to the editor.
        wxGridCellEditor* cellEditor = parts->GetCellEditor(0, 4);
        auto* editor = dynamic_cast<wxTextCtrl*>(cellEditor->GetControl());
        cellEditor->DecRef();
        ASSERT_NE(editor, nullptr);
        // ChangeValue sends no text event, so the 7 stands only in the open editor until the
        // dialog ends.
        editor->ChangeValue(L"7");
        pressOk(dialog);
    });
    EXPECT_TRUE(editItem(product, *this->shell));
    EXPECT_EQ(product->productionScheme.parts.at(0).quantity, 7);
}

// A quantity typed into a cell whose editor is still open when the dialog
// ends, under a window manager with the real pointer and keys: OK keeps it,
// Cancel, Escape and the close box put the product back; the dialog, whose
// lines' sources go before its grids, never takes the program down.
TYPED_TEST(ItemEditDialogTest, EndingWithAnOpenCellEditorKeepsItOnOkOnly) {
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    const wx::testing::PointerPutBack pointerPutBack;
    enum class Ending { okButton, cancelButton, escape, closeBox };
    // The stored flag is both the result expected from editItem and the choice of quantity: the
    // line starts at 2 and 7 is typed, so OK leaves 7 and the other endings leave 2.
    const struct {
        const char* name;
        Ending ending;
        bool stored;
    } cases[] = {{"OK", Ending::okButton, true},
                 {"Отменить", Ending::cancelButton, false},
                 {"Escape", Ending::escape, false},
                 {"the close box", Ending::closeBox, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new product for each case, so the 7 kept by OK cannot carry over into the cases that
        // expect 2.
        auto product = pvn::testing::item(L"Шкаф");
        product->productionScheme.parts.push_back(pvn::testing::partLine(this->side, 2));
        bool editorOpen = false;
        whenModal<ItemEditDialog>([&](ItemEditDialog& dialog) {
            auto* parts = dialog.pages().partsGrid;
            // If the dialog is never placed, it is ended at once; editorOpen stays false and fails
            // the check below.
            if (!wx::testing::waitPlaced(&dialog)) return dialog.EndModal(wxID_ABORT);
            wx::testing::openCellEditorWithDoubleClick(*parts, 0, 4);
            // Selects the 2 already in the cell, so that 7 replaces it instead of joining it as 27
            // or 72.
            wx::testing::pressKey('A', wxMOD_CONTROL);
            wx::testing::typeText("7");
            editorOpen = parts->IsCellEditControlEnabled();
            switch (c.ending) {
                case Ending::okButton: wx::testing::clickWithMouse(dialog.FindWindow(wxID_OK)); break;
                case Ending::cancelButton: wx::testing::clickWithMouse(dialog.FindWindow(wxID_CANCEL)); break;
                case Ending::escape: wxUIActionSimulator().Char(WXK_ESCAPE); break;  // its key-up finds no dialog
                case Ending::closeBox: wx::testing::clickCloseBox(dialog); break;
            }
            if (!wx::testing::waitUntil([&] { return !dialog.IsModal(); })) {
                ADD_FAILURE() << "the dialog stayed open";
                dialog.EndModal(wxID_ABORT);
            }
        });
        // The dialog is gone when this returns, so whether the editor was open is remembered in
        // editorOpen and checked afterwards.
        EXPECT_EQ(editItem(product, *this->shell), c.stored);
        wx::testing::settle();
        EXPECT_TRUE(editorOpen);
        EXPECT_EQ(product->productionScheme.parts.at(0).quantity, c.stored ? 7 : 2);
    }
    // The messages are not cleared between cases, so this covers all four endings.
    EXPECT_TRUE(this->messages.messages.empty());
}

TYPED_TEST(ItemEditDialogTest, CancelPutsBackTheProductThatOthersHold) {
    auto stored = pvn::testing::item(L"Стол");
    stored->label = L"С-1";
    stored->productionScheme.parts.push_back(pvn::testing::partLine(this->side, 4));
    stored->productionScheme.materials.push_back(pvn::testing::materialLine(this->handle, 2));
    this->template save<pvn::ItemClass>(stored);
    // A second holder, as an order line holds its product.
    const auto held = loadCatalogueRecord<pvn::ItemClass>(catalogueDatabase(*this->shell), stored->getId());
    // Both pointers must be the same object: the edit goes through held and the checks read
    // stored. With two separate objects those checks would pass even if Cancel undid nothing.
    ASSERT_EQ(held, stored);
    whenModal<ItemEditDialog>([](ItemEditDialog& dialog) {
        auto texts = windowsOf<dpm::TextValueControl>(&dialog);
        typeInto(texts[0], L"С-2");
        typeInto(texts[1], L"Стул");
        // Moves the typed texts on from their controls, so that Cancel has a changed label and
        // name to undo.
        dpm::flushValueControls(&dialog);
        auto& pages = dialog.pages();
        // Changes the bill in three ways: a quantity from 4 to 9, a line added, and the only
        // material line removed. Cancel has to undo each of them.
        pages.partsGrid->SetCellValue(0, 4, L"9");
        clickTool(pages.partsToolbar, co::addPartLine);
        pages.materialsGrid->SetGridCursor(0, 0);
        clickTool(pages.materialsToolbar, co::deleteMaterialLine);
        dialog.EndModal(wxID_CANCEL);
    });
    EXPECT_FALSE(editItem(held, *this->shell));
    EXPECT_EQ(stored->label, L"С-1");
    EXPECT_EQ(stored->name, L"Стол");
    ASSERT_EQ(stored->productionScheme.parts.size(), 1u);
    EXPECT_EQ(stored->productionScheme.parts[0].quantity, 4);
    // Compared by pointer, unlike the read-back above: the restored line must refer to the very
    // part object it held before.
    EXPECT_EQ(stored->productionScheme.parts[0].part, this->side);
    ASSERT_EQ(stored->productionScheme.materials.size(), 1u);
    EXPECT_EQ(stored->productionScheme.materials[0].material, this->handle);
    EXPECT_EQ(this->template loadFresh<pvn::ItemClass>(stored->getId())->name, L"Стол");
}

}  // namespace
}  // namespace qz::Tavrin::testing
