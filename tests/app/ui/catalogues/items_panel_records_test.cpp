// The products page's Add through the product dialog on both backends: a
// long Cyrillic name shown and stored whole (its copy: catalogue_copy_test).
#include <gtest/gtest.h>

#include "app/core/catalogues/catalogue_commands.h"
#include "app/ui/catalogues/catalogue_fixture.h"
#include "app/ui/catalogues/item_edit_dialog.h"
#include "app/ui/catalogues/items_panel.h"
#include "app/ui/catalogues/record_dialog_helpers.h"
#include "pvn/fixtures.h"
#include "pvn/pvn_classes.h"

namespace qz::Tavrin::testing {
namespace {

namespace cat = catalogue;

template <class Backend>
class ItemsPanelRecordsTest : public CatalogueTest<Backend> {};

TYPED_TEST_SUITE(ItemsPanelRecordsTest, Backends, BackendNames);

// Add is the only step that creates a product here, so the row, the selection and the stored
// record checked at the end all come from one pass through the dialog.
TYPED_TEST(ItemsPanelRecordsTest, AddedProductKeepsItsWholeName) {
    auto handle = pvn::testing::material(L"Ручка-скоба", false, pvn::Material::hardwareClass);
    // Stored ahead of the product, whose material line refers to it.
    this->template save<pvn::MaterialClass>(handle);
    auto* panel = this->template open<ItemsPanel>();
    EXPECT_TRUE(this->toolEnabled(panel, cat::addRecord));
    const std::wstring longName = std::wstring(120, L'Ж') + L" тумба";  // 127 characters
    // Planned before the command below, because the dialog is modal: the step has to answer it
    // while that command is still running.
    whenModal<ItemEditDialog>([&](ItemEditDialog& dialog) {
        EXPECT_EQ(dialog.record()->name, L"Не определено");
        EXPECT_EQ(dialog.record()->rubricId, panel->getTree()->getRootRubric()->getId());
        auto texts = windowsOf<dpm::TextValueControl>(&dialog);
        typeInto(texts[0], L"Т-1");
        typeInto(texts[1], longName);
        // Put straight into the dialog's record, not through its controls, so it must come before
        // OK stores the record.
        dialog.record()->productionScheme.materials.push_back(pvn::testing::materialLine(handle, 2));
        pressOk(dialog);
    });
    this->command(panel, cat::addRecord);
    // Stops the test if the row is missing, since the next check reads row 0.
    ASSERT_EQ(panel->getRowSource().GetNumberRows(), 1);
    EXPECT_EQ(this->cell(panel, 0, 1), longName);
    const auto originalKey = panel->getSelectedId();
    // Read anew from the database: the cell above shows only what the page holds, so a name cut in
    // storage would be caught here.
    EXPECT_EQ(this->template loadFresh<pvn::ItemClass>(originalKey)->name, longName);
    EXPECT_TRUE(this->toolEnabled(panel, cat::openRecord));
    EXPECT_TRUE(this->toolEnabled(panel, cat::copyRecord));
    EXPECT_EQ(this->rows(L"Item"), 1);
}

}  // namespace
}  // namespace qz::Tavrin::testing
