// Copy on every catalogue kept through a dialog, on both backends, as one
// table: the copy's dialog shows the name or code marked "[Копия] " (a
// full-width name loses its end), OK stores a new row with parts of its own
// (bill, part scheme, sheet format, machine schemes) and puts the cursor on
// it, and the original stays as it was stored; where the live record is held,
// Cancel in its dialog first leaves it as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/catalogues/catalogue_commands.h"
#include "app/ui/catalogues/catalogue_fixture.h"
#include "app/ui/catalogues/item_edit_dialog.h"
#include "app/ui/catalogues/items_panel.h"
#include "app/ui/catalogues/material_edit_dialog.h"
#include "app/ui/catalogues/materials_panel.h"
#include "app/ui/catalogues/part_edit_dialog.h"
#include "app/ui/catalogues/parts_panel.h"
#include "app/ui/catalogues/record_dialog_helpers.h"
#include "app/ui/catalogues/sheet_balance_edit_dialog.h"
#include "app/ui/catalogues/sheet_balance_panel.h"
#include "app/ui/catalogues/tool_edit_dialog.h"
#include "app/ui/catalogues/tools_panel.h"
#include "cutting/cutting_classes.h"
#include "dpm/value_int_control.h"
#include "dpm/value_text_controls.h"
#include "pvn/fixtures.h"
#include "pvn/pvn_classes.h"
#include "tools/text.h"

namespace qz::Tavrin::testing {
namespace {

namespace cat = catalogue;
using pvn::Material;

// Runs five kinds of catalogue record through one copy test, written as a table of callbacks. For
// each case the test opens the page on a stored original, optionally edits that original first,
// counts the rows, queues the answer to the copy's dialog and only then sends the copy command.
// Afterwards it compares row counts and has the case reload both records from the database.
// Callbacks of one case share the records made in cases(), so a later one can use what an earlier
// one stored. All cases run on one database.
template <class Backend>
class CatalogueCopyTest : public CatalogueTest<Backend> {
protected:
    // The test calls the callbacks in the order of the fields. It checks only before for being
    // empty, so open, copyDialog and stored must be set in every case.
    struct Case {
        const char* name;
        // Stores the original and what it refers to, opens the page with
        // the cursor on the original's row.
        std::function<CataloguePanel*()> open;
        // Run on the original before it is copied (may be empty).
        std::function<void(CataloguePanel*)> before;
        // Queues what the copy's dialog is checked for and given; it ends with OK.
        std::function<void()> copyDialog;
        // The rows the stored copy adds to each table: its own parts too.
        std::vector<std::pair<std::wstring, int>> rowsAdded;
        // The stored copy and original, loaded afresh.
        std::function<void(std::int32_t copyKey, std::int32_t originalKey)> stored;
    };

    // Opens the page over the root folder after file stored the records in it.
    template <class Panel>
    Panel* openAfter(const std::function<void(std::int32_t rootKey)>& file) {
        // The page comes first because file needs the id of the root folder, which is read from
        // the page's tree. The records are therefore stored behind the open page's back, and
        // refreshRows must run before the cursor can be put on the first row.
        auto* panel = this->template open<Panel>();
        file(panel->getTree()->getRootRubric()->getId());
        panel->refreshRows();
        panel->getGrid()->SetGridCursor(0, 0);
        return panel;
    }

    std::vector<Case> cases();
};

// Only builds the table: the records below exist in memory, and nothing is stored or shown until
// the test calls a case's open.
template <class Backend>
auto CatalogueCopyTest<Backend>::cases() -> std::vector<Case> {
    // The lambdas copy this pointer, so a case can be run only while the fixture is alive.
    auto* test = this;
    const std::wstring longName = std::wstring(120, L'Ж') + L" тумба";  // 127 characters
    // These are shared pointers captured by value: each lambda copies the pointer, not the record.
    // What open fills in and saves is thus the same object whose id or fields stored compares
    // later.
    auto handle = pvn::testing::material(L"Ручка-скоба", false, Material::hardwareClass);
    auto product = std::make_shared<pvn::Item>();
    auto screw = pvn::testing::material(L"Шуруп", true, Material::hardwareClass);
    auto board = pvn::testing::material(L"ЛДСП Бук", true, Material::sheetClass);
    auto body = pvn::testing::substitution(L"Корпус");
    auto part = pvn::testing::catalogPart(L"Б-1", body, 0.72, 0.56);
    auto beech = pvn::testing::material(L"ЛДСП Бук");
    auto stock = std::make_shared<pvn::SheetBalance>();
    auto saw = cutting::Tool::create();

    return {
        {"products",
         [=] {
             return test->template openAfter<ItemsPanel>([=](std::int32_t root) {
                 test->template save<pvn::MaterialClass>(handle);
                 product->label = L"Т-1";
                 product->name = longName;
                 product->rubricId = root;
                 // The quantity 2 tells the bills apart: the copy's dialog changes its own line to
                 // 5, and the original must still have 2 when loaded again.
                 product->productionScheme.materials.push_back(pvn::testing::materialLine(handle, 2));
                 test->template save<pvn::ItemClass>(product);
             });
         },
         [=](CataloguePanel* panel) {
             // Queued before the command is sent, because the command returns only after the modal
             // dialog has closed. The name is changed on the record directly, past the controls,
             // so the check that follows shows that Cancel drops even such a change.
             whenModal<ItemEditDialog>([](ItemEditDialog& dialog) {
                 dialog.record()->name = L"Испорчено";
                 dialog.EndModal(wxID_CANCEL);
             });
             test->command(panel, cat::openRecord);
             EXPECT_EQ(static_cast<ItemsPanel*>(panel)->loadSelected()->name, longName);
             EXPECT_EQ(test->rows(L"Item"), 1);
         },
         [] {
             whenModal<ItemEditDialog>([](ItemEditDialog& dialog) {
                 auto& copy = *dialog.record();
                 // The prefix is 8 characters long: two brackets, five letters and a space.
                 EXPECT_EQ(copy.name.substr(0, 8), L"[Копия] ");
                 // The original name has 120 + 6 = 126 characters, so with the prefix it would
                 // have 134; the last 7 are dropped to keep 127.
                 EXPECT_EQ(copy.name.size(), 127u);  // the prefix takes the end of a full-width name
                 ASSERT_EQ(copy.productionScheme.materials.size(), 1u);
                 copy.productionScheme.materials[0].quantity = 5;
                 pressOk(dialog);
             });
         },
         {{L"Item", 1}},
         [=](std::int32_t copyKey, std::int32_t originalKey) {
             // Read from the rows and not from the live objects, so an edit that reached only
             // memory would not pass.
             const auto copy = test->template loadFresh<pvn::ItemClass>(copyKey);
             EXPECT_DOUBLE_EQ(copy->productionScheme.materials.at(0).quantity, 5);
             const auto original = test->template loadFresh<pvn::ItemClass>(originalKey);
             EXPECT_EQ(original->name, longName);
             // Would be 5 if the copy shared its bill with the original.
             EXPECT_DOUBLE_EQ(original->productionScheme.materials.at(0).quantity, 2);
         }},
        {"materials",
         [=] {
             auto* panel = test->template openAfter<MaterialsPanel>([=](std::int32_t root) {
                 screw->label = L"Ф-1";
                 screw->rubricId = root;
                 test->template save<pvn::MaterialClass>(screw);
                 board->label = L"Л-1";
                 board->externalLabel = L"1C-1";
                 board->rubricId = root;
                 board->productionScheme.materials.push_back(pvn::testing::materialLine(screw, 8));
                 test->template save<pvn::MaterialClass>(board);
             });
             // Two materials now lie in the root folder, so the first row need not be the board;
             // the cursor is moved to it by id.
             panel->selectById(board->getId());
             return static_cast<CataloguePanel*>(panel);
         },
         [=](CataloguePanel* panel) {
             const auto live = static_cast<MaterialsPanel*>(panel)->loadSelected();
             // Compares pointers, not contents. The checks after Cancel mean something only if the
             // dialog works on this very object.
             ASSERT_EQ(live, board);  // the registry gives the object in memory
             whenModal<MaterialEditDialog>([](MaterialEditDialog& dialog) {
                 auto texts = windowsOf<dpm::TextValueControl>(&dialog);
                 // Index 1 is the name field; the copy's dialog below also uses 0 for the code and
                 // 2 for the external code.
                 typeInto(texts[1], L"Испорчено");
                 // Brings the typed name into the record before Cancel, so that there is a change
                 // in the record to undo. The bill is emptied directly on the record for the same
                 // reason.
                 dpm::flushValueControls(&dialog);
                 dialog.record()->productionScheme.materials.clear();
                 dialog.EndModal(wxID_CANCEL);
             });
             test->command(panel, cat::openRecord);
             // live was fetched before the dialog opened, so these checks read the object itself:
             // Cancel has to restore both the name and the bill line, with its material still the
             // same screw object.
             EXPECT_EQ(live->name, L"ЛДСП Бук");
             ASSERT_EQ(live->productionScheme.materials.size(), 1u);
             EXPECT_EQ(live->productionScheme.materials[0].material, screw);
         },
         [] {
             whenModal<MaterialEditDialog>([](MaterialEditDialog& dialog) {
                 EXPECT_EQ(dialog.record()->name, L"[Копия] ЛДСП Бук");
                 auto texts = windowsOf<dpm::TextValueControl>(&dialog);
                 typeInto(texts[2], L"1C-2");  // the copied code belongs to the original
                 typeInto(texts[0], L"Л-1к");
                 pressOk(dialog);
             });
         },
         {{L"Material", 1}},
         [=](std::int32_t copyKey, std::int32_t originalKey) {
             const auto copy = test->template loadFresh<pvn::MaterialClass>(copyKey);
             EXPECT_EQ(copy->name, L"[Копия] ЛДСП Бук");
             // The bill came along, while the single Material row added shows that the screw on it
             // was not copied.
             EXPECT_EQ(copy->productionScheme.materials.size(), 1u);
             const auto original = test->template loadFresh<pvn::MaterialClass>(originalKey);
             EXPECT_EQ(original->name, L"ЛДСП Бук");
             EXPECT_EQ(original->label, L"Л-1");
             EXPECT_EQ(original->externalLabel, L"1C-1");
         }},
        {"part schemes",
         [=] {
             return test->template openAfter<PartsPanel>([=](std::int32_t root) {
                 // The material is stored with the part but is only referred to by it: the copy
                 // gets its own part scheme, yet must point to this same material.
                 test->template save<pvn::SubstitutionClass>(body);
                 part->rubricId = root;
                 test->template save<pvn::PartProductionSchemeClass>(part);
             });
         },
         nullptr,
         [] {
             whenModal<PartEditDialog>([](PartEditDialog& dialog) {
                 EXPECT_EQ(dialog.record()->partScheme->name, L"[Копия] Деталь Б-1");
                 auto texts = windowsOf<dpm::TextValueControl>(&dialog);
                 // Typed in millimetres and stored in metres: 500 becomes the 0.5 checked on the
                 // reloaded copy, while the original keeps 0.72.
                 typeInto(texts[2], L"500");
                 pressOk(dialog);
             });
         },
         {{L"PartProductionScheme", 1}, {L"PartScheme", 1}},
         [=](std::int32_t copyKey, std::int32_t originalKey) {
             const auto copy = test->template loadFresh<pvn::PartProductionSchemeClass>(copyKey);
             EXPECT_EQ(copy->partScheme->name, L"[Копия] Деталь Б-1");
             EXPECT_DOUBLE_EQ(copy->partScheme->getWidth(), 0.5);
             // Ids are compared because a fresh load need not give the objects held here.
             EXPECT_EQ(copy->material->getId(), body->getId());
             EXPECT_EQ(copy->rubricId, part->rubricId);
             const auto original = test->template loadFresh<pvn::PartProductionSchemeClass>(originalKey);
             EXPECT_EQ(original->partScheme->name, L"Деталь Б-1");
             EXPECT_DOUBLE_EQ(original->partScheme->getWidth(), 0.72);
         }},
        {"sheet stock",
         [=] {
             return test->template openAfter<SheetBalancePanel>([=](std::int32_t root) {
                 test->template save<pvn::MaterialClass>(beech);
                 // A new stock record already has a batch and a sheet format, so these are filled
                 // in place.
                 auto& format = *stock->sheetBatch->sheetScheme;
                 format.label = L"Л-1";
                 format.setWidth(2.8);
                 format.setHeight(2.07);
                 format.rubricId = root;
                 stock->sheetBatch->quantity = 5;
                 stock->material = beech;
                 test->template save<pvn::SheetBalanceClass>(stock);
             });
         },
         nullptr,
         [] {
             whenModal<SheetBalanceEditDialog>([](SheetBalanceEditDialog& dialog) {
                 EXPECT_EQ(dialog.GetTitle(), L"Остаток листового материала");
                 EXPECT_EQ(dialog.record()->sheetBatch->sheetScheme->label, L"[Копия] Л-1");
                 auto texts = windowsOf<dpm::TextValueControl>(&dialog);  // code, length, width
                 ASSERT_EQ(texts.size(), 3u);
                 // The length field: 1400 millimetres are stored as a width of 1.4 metres, against
                 // the original's 2.8.
                 typeInto(texts[1], L"1400");
                 auto* quantity = windowsOf<dpm::IntControl>(&dialog).at(0);
                 // The copy starts with the original's quantity; it is set to 2 so that a batch
                 // shared by both records would show up as a changed original.
                 EXPECT_EQ(quantity->GetValue(), 5);
                 quantity->SetValue(2);
                 pressOk(dialog);
             });
         },
         {{L"SheetBalance", 1}, {L"SheetScheme", 1}, {L"SheetCutPolicy", 1}},
         [=](std::int32_t copyKey, std::int32_t originalKey) {
             const auto copy = test->template loadFresh<pvn::SheetBalanceClass>(copyKey);
             EXPECT_EQ(copy->sheetBatch->sheetScheme->label, L"[Копия] Л-1");
             EXPECT_DOUBLE_EQ(copy->sheetBatch->sheetScheme->getWidth(), 1.4);
             EXPECT_EQ(copy->sheetBatch->quantity, 2);
             EXPECT_EQ(copy->material->getId(), beech->getId());
             const auto original = test->template loadFresh<pvn::SheetBalanceClass>(originalKey);
             EXPECT_EQ(original->sheetBatch->sheetScheme->label, L"Л-1");
             EXPECT_DOUBLE_EQ(original->sheetBatch->sheetScheme->getWidth(), 2.8);
             EXPECT_EQ(original->sheetBatch->quantity, 5);
             EXPECT_EQ(stock->sheetBatch->sheetScheme->label, L"Л-1");  // the live format
         }},
        {"cutting machines",
         [=] {
             saw->name = L"Пила";
             saw->sawThickness = 0.004;
             saw->trimOperation = nullptr;  // stored without a trim: the dialog gets one
             test->template save<cutting::ToolClass>(saw);
             // Unlike the other cases, the machine is stored before its page is opened, and
             // without a folder, so no refresh of the rows is needed.
             auto* panel = test->template open<ToolsPanel>();
             panel->getGrid()->SetGridCursor(0, 0);
             return panel;
         },
         [=](CataloguePanel* panel) {
             whenModal<ToolEditDialog>([](ToolEditDialog& dialog) {
                 ASSERT_TRUE(dialog.record()->trimOperation);
                 EXPECT_DOUBLE_EQ(dialog.record()->trimOperation->leftEdgeWidth, 0);
                 // OK rather than Cancel, because the trim the dialog supplied has to be stored
                 // with the original.
                 dialog.EndModal(wxID_OK);
             });
             test->command(panel, cat::openRecord);
             // There was no trim row before this OK. The test counts rows after this step, so the
             // copy's own trim has to raise the count from 1 to 2.
             EXPECT_EQ(test->rows(L"TrimOperationScheme"), 1);
         },
         [] {
             whenModal<ToolEditDialog>([](ToolEditDialog& dialog) {
                 EXPECT_EQ(dialog.record()->name, L"[Копия] Пила");
                 dialog.EndModal(wxID_OK);
             });
         },
         {{L"Tool", 1}, {L"TrimOperationScheme", 1}, {L"CutOperationScheme", 4}},
         [=](std::int32_t copyKey, std::int32_t originalKey) {
             EXPECT_EQ(test->template loadFresh<cutting::ToolClass>(copyKey)->name, L"[Копия] Пила");
             EXPECT_EQ(test->template loadFresh<cutting::ToolClass>(originalKey)->name, L"Пила");
         }},
    };
}

TYPED_TEST_SUITE(CatalogueCopyTest, Backends, BackendNames);

TYPED_TEST(CatalogueCopyTest, ACopyIsANewRowWithPartsOfItsOwnAndTheOriginalStays) {
    for (const auto& c : this->cases()) {
        SCOPED_TRACE(c.name);
        CataloguePanel* panel = c.open();
        // Taken before anything else moves the cursor; the stored check needs it to reload the
        // original.
        const std::int32_t originalKey = panel->getSelectedId();
        ASSERT_GT(originalKey, 0);
        if (c.before) c.before(panel);
        EXPECT_TRUE(this->toolEnabled(panel, cat::copyRecord));

        // Counted after before has run, as that step may add rows itself. Differences are used
        // instead of totals because rows of earlier cases stay in the database: Material, for one,
        // already holds the handle from the first case.
        std::vector<int> rowsBefore;
        for (const auto& added : c.rowsAdded) rowsBefore.push_back(this->rows(added.first));
        // Only queues the answer. The copy command on the next line blocks in the dialog until
        // that answer ends it.
        c.copyDialog();
        this->command(panel, cat::copyRecord);
        // The page is expected to leave the cursor on the new row, so the selected id is the
        // copy's; an unchanged cursor fails the comparison with the original's key.
        const std::int32_t copyKey = panel->getSelectedId();
        ASSERT_GT(copyKey, 0);
        EXPECT_NE(copyKey, originalKey);
        for (std::size_t i = 0; i < c.rowsAdded.size(); ++i) {
            // rowsBefore was filled in the order of rowsAdded, so one index serves both.
            const auto& [table, added] = c.rowsAdded[i];
            EXPECT_EQ(this->rows(table), rowsBefore[i] + added) << tools::toNarrow(table);
        }
        c.stored(copyKey, originalKey);
        // All cases share one host frame, so the page is removed before the next case opens its
        // own.
        panel->Destroy();
    }
    // Covers all cases at once; questions put to the user are not counted as errors.
    EXPECT_TRUE(this->errors().empty());
}

}  // namespace
}  // namespace qz::Tavrin::testing
