// Pictures of the materials, part schemes and sheet stock pages and of the
// record dialogs for reviewers (scripts/screenshots.sh): the stock page
// before and after "Показать нулевые остатки", the product dialog on both
// pages, the material dialog open and closed by its type, the part dialog
// with an edge, the sheet stock dialog.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/notebook.h>

#include "app/core/catalogues/rubric_fixtures.h"
#include "app/core/shell/command_rules.h"
#include "app/ui/catalogues/catalogue_fixture.h"
#include "app/ui/catalogues/catalogue_pages.h"
#include "app/ui/catalogues/item_edit_dialog.h"
#include "app/ui/catalogues/material_edit_dialog.h"
#include "app/ui/catalogues/materials_panel.h"
#include "app/ui/catalogues/part_edit_dialog.h"
#include "app/ui/catalogues/parts_panel.h"
#include "app/ui/catalogues/record_dialog_helpers.h"
#include "app/ui/catalogues/sheet_balance_edit_dialog.h"
#include "app/ui/catalogues/sheet_balance_panel.h"
#include "pvn/fixtures.h"
#include "pvn/pvn_classes.h"

namespace qz::Tavrin::testing {
namespace {

namespace cmd = commands;
using pvn::Material;
using wx::testing::saveScreenshot;
using wx::testing::screenshotsRequested;

// Fills a database with a small furniture catalogue and saves pictures of its pages and record
// dialogs. Set-up builds the data through the fixture's own helpers and keeps a few records in
// shared fields, from which the dialog cases then start. Page cases open a page on the folder that
// was filled and check its row count before the picture, so the counts and folder names in the
// cases must follow the data. Dialog cases build a dialog directly on a kept record and show it
// without a modal loop.
class ScreenshotStockCatalogueTest : public CataloguePagesShellTest {
protected:
    void SetUp() override {
        // Skipping comes before the base set-up, so a run without pictures spends no time on the
        // shell or the data, and the case body does not run.
        if (!screenshotsRequested()) GTEST_SKIP() << "no QZ_SCREENSHOT_DIR";
        CataloguePagesShellTest::SetUp();
        frame->SetSize(1120, 620);
        fillCatalogues();
    }

    // Adds a folder directly under the catalogue's root and returns its key, which records take as
    // their rubricId to appear in that folder.
    std::int32_t folderKey(const wchar_t* catalogue, const wchar_t* rootName, const wchar_t* name) {
        auto& data = shell->getDataConnection();
        auto root = loadRubricRoot(data, catalogue, rootName);
        return addRubric(data, root, root, name)->getId();
    }

    // Stores the material before returning it, so a field changed afterwards needs another save.
    // The flag passed to the shared helper is true for sheet materials alone: edging and the hinge
    // get false.
    std::shared_ptr<Material> material(const wchar_t* code, const wchar_t* name, std::int32_t class_,
                                       const wchar_t* unit, const wchar_t* external, std::int32_t rubric) {
        auto made = pvn::testing::material(name, class_ == Material::sheetClass, class_);
        made->label = code;
        made->unit = unit;
        made->externalLabel = external;
        made->rubricId = rubric;
        save<pvn::MaterialClass>(made);
        return made;
    }

    // The order follows the references: materials and substitutions are stored before the parts
    // and stock records that point to them.
    void fillCatalogues() {
        const auto boards = folderKey(L"materials", L"Материалы", L"Плитные материалы");
        beech = material(L"ЛДСП-16-БК", L"ЛДСП Бук 16 мм", Material::sheetClass, L"м²", L"1С-00412", boards);
        beech->offcutMode = Material::saveOffcuts;
        beech->minOffcutWidth = 0.3;
        beech->minOffcutHeight = 0.2;
        // The second save stores the offcut settings, which were set after material() had already
        // saved the record.
        save<pvn::MaterialClass>(beech);
        wenge = material(L"ЛДСП-16-ВН", L"ЛДСП Венге 16 мм", Material::sheetClass, L"м²", L"1С-00413", boards);
        material(L"ДВП-3-БЛ", L"ДВП белый 3 мм", Material::sheetClass, L"м²", L"", boards);
        edging = material(L"КР-2-БК", L"Кромка ПВХ Бук 2 мм", Material::edgingClass, L"м", L"1С-00520", boards);
        hinge = material(L"Ф-П-110", L"Петля мебельная 110°", Material::hardwareClass, L"шт.", L"", boards);

        board = pvn::testing::substitution(L"Корпус");
        band = pvn::testing::substitution(L"Кромка корпуса", Material::edgingClass);
        save<pvn::SubstitutionClass>(board);
        save<pvn::SubstitutionClass>(band);
        const auto cabinets = folderKey(L"parts", L"Детали", L"Шкафы");
        const std::tuple<const wchar_t*, const wchar_t*, double, double, bool> parts[] = {
            {L"Б-600", L"Боковина шкафа", 0.72, 0.56, false}, {L"П-564", L"Полка", 0.564, 0.5, true},
            {L"Д-600", L"Дно шкафа", 0.6, 0.56, false}, {L"К-600", L"Крышка шкафа", 0.6, 0.56, false}};
        // The four parts share one board and one top edge, and differ in size and in whether they
        // may be rotated.
        for (const auto& [code, name, width, height, rotable] : parts) {
            auto part = pvn::testing::catalogPart(code, board, width, height, rotable);
            part->partScheme->name = name;
            part->rubricId = cabinets;
            part->topEdge = band;
            save<pvn::PartProductionSchemeClass>(part);
            // Keeps the first part, Б-600, for the part and product dialogs; later passes find the
            // field set and leave it alone.
            if (!side) side = part;
        }

        const auto sheetsFolder = folderKey(L"sheets", L"Листы", L"Склад №1");
        // Two of the five records have quantity 0, so the page lists 12, 2 and 5 sheets at first
        // and all five rows once zero stock is shown. The tuples copy the material pointers, so
        // beech and wenge must be assigned by now.
        const std::tuple<const wchar_t*, std::shared_ptr<Material>, double, double, int, bool> stock[] = {
            {L"Л-2800", beech, 2.8, 2.07, 12, true},  {L"Л-2750", beech, 2.75, 1.83, 0, true},
            {L"ДО-1", beech, 1.2, 0.6, 2, true},      {L"Л-2800", wenge, 2.8, 2.07, 5, true},
            {L"Л-2800-Р", wenge, 2.8, 2.07, 0, false}};
        for (const auto& [code, stockMaterial, width, height, quantity, free] : stock) {
            auto record = std::make_shared<pvn::SheetBalance>();
            // A new record already owns its batch and format, so they are filled in place through
            // this reference.
            auto& format = *record->sheetBatch->sheetScheme;
            format.label = code;
            format.setWidth(width);
            format.setHeight(height);
            format.rubricId = sheetsFolder;
            record->sheetBatch->quantity = quantity;
            record->material = stockMaterial;
            record->freeForUse = free;
            save<pvn::SheetBalanceClass>(record);
            // The first record, 12 sheets of beech Л-2800, is kept for the sheet stock dialog.
            if (!stockRecord) stockRecord = record;
        }
    }

    // Returns null when the page did not open, so callers assert on the result before using it.
    template <class Panel>
    Panel* openOnFolder(int item, const wchar_t* name) {
        auto* page = openPage<Panel>(item);
        if (!page) return nullptr;
        auto* tree = page->getTree();
        tree->ExpandAll();
        tree->SelectItem(itemNamed(tree, name));
        // Lets the events of the selection run, so that rows are counted and pictured for the
        // chosen folder.
        wx::testing::yieldFor(100);
        return page;
    }

    template <class Dialog>
    void shoot(Dialog& dialog, const std::string& name) {
        // Show, unlike ShowModal, returns at once, so the case goes on to take the picture itself.
        dialog.Show();
        wx::testing::yieldFor(100);
        // Runs the update handlers of the dialog and its children now, so the picture has current
        // enabled states without waiting for idle time.
        dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
        saveScreenshot(&dialog, name);
        // Hidden rather than destroyed, so the same dialog can be shot again, as the product case
        // does.
        dialog.Hide();
    }

    // Null until fillCatalogues sets them; GoogleTest makes a new fixture object for each case, so
    // nothing carries over.
    std::shared_ptr<Material> beech, wenge, edging, hinge;
    std::shared_ptr<pvn::Substitution> board, band;
    std::shared_ptr<pvn::PartProductionScheme> side;
    std::shared_ptr<pvn::SheetBalance> stockRecord;
};

TEST_F(ScreenshotStockCatalogueTest, ScreenshotMaterialsPage) {
    auto* page = openOnFolder<MaterialsPanel>(cmd::materials, L"Плитные материалы");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getRowSource().GetNumberRows(), 5);
    saveScreenshot(frame, "catalogue_materials_page");
}

TEST_F(ScreenshotStockCatalogueTest, ScreenshotPartsPage) {
    auto* page = openOnFolder<PartsPanel>(cmd::parts, L"Шкафы");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getRowSource().GetNumberRows(), 4);
    saveScreenshot(frame, "catalogue_parts_page");
}

TEST_F(ScreenshotStockCatalogueTest, ScreenshotSheetStockPageBeforeAndAfterZeroStock) {
    auto* page = openOnFolder<SheetBalancePanel>(cmd::sheets, L"Склад №1");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getRowSource().GetNumberRows(), 3);
    saveScreenshot(frame, "catalogue_sheet_stock_page");
    // Ticking the box adds the two records of quantity 0, taking the same page from 3 rows to 5.
    click(page->zeroStockBox(), true);
    EXPECT_EQ(page->getRowSource().GetNumberRows(), 5);
    saveScreenshot(frame, "catalogue_sheet_stock_page_zero_shown");
}

TEST_F(ScreenshotStockCatalogueTest, ScreenshotProductDialogPages) {
    // The product is built in memory and not saved here; its lines refer to the part, hinge and
    // edging substitution kept by the set-up.
    auto product = pvn::testing::item(L"Шкаф навесной 600 мм");
    product->label = L"К-110";
    product->productionScheme.parts.push_back(pvn::testing::partLine(side, 2));
    product->productionScheme.materials.push_back(pvn::testing::materialLine(hinge, 4));
    product->productionScheme.materials.push_back(pvn::testing::substitutionLine(band, 3.2));
    ItemEditDialog dialog(product, *shell);
    shoot(dialog, "catalogue_product_dialog_parts");
    // Pages count from zero, so this turns to the second one before the next picture.
    dialog.pages().notebook->SetSelection(1);
    shoot(dialog, "catalogue_product_dialog_materials");
}

TEST_F(ScreenshotStockCatalogueTest, ScreenshotMaterialDialogOpenAndClosed) {
    {
        // The sheet material with offcut settings comes first, then the hinge, a hardware
        // material; the block destroys the first dialog before the second is built.
        MaterialEditDialog dialog(beech, *shell);
        shoot(dialog, "catalogue_material_dialog_enabled");
    }
    MaterialEditDialog dialog(hinge, *shell);
    shoot(dialog, "catalogue_material_dialog_disabled");
}

TEST_F(ScreenshotStockCatalogueTest, ScreenshotPartDialogWithAnEdge) {
    PartEditDialog dialog(side, *shell);
    shoot(dialog, "catalogue_part_dialog");
}

TEST_F(ScreenshotStockCatalogueTest, ScreenshotSheetStockDialog) {
    // The tool is set after the record was stored and is not saved, so it exists only on the
    // object handed to the dialog.
    stockRecord->sheetBatch->sheetScheme->cutPolicy->tool = cutting::Tool::create();
    stockRecord->sheetBatch->sheetScheme->cutPolicy->tool->name = L"Форматно-раскроечный Альфа";
    SheetBalanceEditDialog dialog(stockRecord, *shell);
    shoot(dialog, "catalogue_sheet_stock_dialog");
}

}  // namespace
}  // namespace qz::Tavrin::testing
