// What a shop enters in its catalogues is what the optimiser cuts, on both
// backends, through the pages and their dialogs only: a sheet folder, a
// board, a machine and a stock row of that board on that machine; then the
// free stock offered for the board is that row's batch, and a one-part
// order of the board is cut from it.
#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include "app/core/catalogues/catalogue_commands.h"
#include "app/ui/catalogues/catalogue_context.h"
#include "app/ui/catalogues/catalogue_fixture.h"
#include "app/ui/catalogues/material_edit_dialog.h"
#include "app/ui/catalogues/materials_panel.h"
#include "app/ui/catalogues/record_dialog_helpers.h"
#include "app/ui/catalogues/sheet_balance_edit_dialog.h"
#include "app/ui/catalogues/sheet_balance_panel.h"
#include "app/ui/catalogues/tool_edit_dialog.h"
#include "app/ui/catalogues/tools_panel.h"
#include "cutting/optimizer_settings.h"
#include "dpm/lookup_data_field_editor.h"
#include "dpm/value_choice_controls.h"
#include "dpm/value_int_control.h"
#include "dpm/value_lookup_control.h"
#include "pvn/order.h"
#include "pvn/task_optimization.h"
#include "tools/process_monitor.h"

namespace qz::Tavrin::testing {
namespace {

namespace cat = catalogue;

// Enters a board, a machine and a stock row through the pages' own dialogs, then hands the result
// to the optimiser. The pages take turns in one host frame and pass data on through the database:
// the stock dialog picks the board and the machine from choosers that list what the earlier pages
// stored. The second half loads the free stock for that board and cuts an order from it, so units,
// links and quantity are checked along the whole way.
template <class Backend>
class CatalogueEndToEndTest : public CatalogueTest<Backend> {
protected:
    ~CatalogueEndToEndTest() override { cutting::optimizerSettings() = savedSettings_; }

    // Shows one page in the host, as the frame shows the page picked.
    template <class Panel>
    Panel* showPage() {
        // Destroys the page shown before, so pointers to it or its tree must not be used
        // afterwards; anything needed from it has to be read first.
        this->host->DestroyChildren();
        this->host->GetSizer()->Clear();
        return this->template open<Panel>();
    }

private:
    // Copied when the fixture is constructed and put back by its destructor, so the shared
    // settings are restored even if an assert ends the test early.
    cutting::OptimizerSettings savedSettings_ = cutting::optimizerSettings();
};

TYPED_TEST_SUITE(CatalogueEndToEndTest, Backends, BackendNames);

TYPED_TEST(CatalogueEndToEndTest, StockEnteredOnThePagesIsCut) {
    auto* materials = this->template showPage<MaterialsPanel>();
    // The answer is queued first, since the add command returns only when its dialog has closed.
    whenModal<MaterialEditDialog>([](MaterialEditDialog& dialog) {
        auto texts = windowsOf<dpm::TextValueControl>(&dialog);
        typeInto(texts[0], L"Л16");
        typeInto(texts[1], L"ЛДСП Бук 16 мм");
        auto* type = windowsOf<dpm::EnumControl>(&dialog).at(0);
        type->SetSelection(0);  // "Листовой"
        type->flush();
        pressOk(dialog);
    });
    this->command(materials, cat::addRecord);
    ASSERT_EQ(materials->getRowSource().GetNumberRows(), 1);
    // Kept as a key because the next showPage destroys this page; the board is loaded by it
    // further down.
    const std::int32_t boardKey = materials->getSelectedId();

    auto* machines = this->template showPage<ToolsPanel>();
    whenModal<ToolEditDialog>([](ToolEditDialog& dialog) {
        auto texts = windowsOf<dpm::TextValueControl>(&dialog);
        typeInto(texts[0], L"Форматник");
        // The saw thickness in millimetres; the optimiser's side later reads it as 0.004 metres.
        typeInto(texts[1], L"4");
        pressOk(dialog);
    });
    this->command(machines, cat::addRecord);
    ASSERT_EQ(machines->getRowSource().GetNumberRows(), 1);

    auto* stock = this->template showPage<SheetBalancePanel>();
    this->command(stock, cat::addFolder);
    wx::testing::yieldFor(30);
    auto* tree = stock->getTree();
    const wxTreeItemId folder = tree->GetLastChild(tree->GetRootItem());
    ASSERT_TRUE(folder.IsOk());
    if (auto* edit = tree->GetEditControl()) {
        edit->SetValue(L"Плиты");
        // False means the edit is not discarded, so the typed name is accepted.
        tree->EndEditLabel(folder, false);
        wx::testing::yieldFor(30);
    }
    EXPECT_EQ(tree->GetItemText(folder), L"Плиты");
    tree->SelectItem(folder);
    wx::testing::yieldFor(30);

    whenModal<SheetBalanceEditDialog>([](SheetBalanceEditDialog& dialog) {
        auto texts = windowsOf<dpm::TextValueControl>(&dialog);  // code, length, width
        typeInto(texts[0], L"Л-2800");
        typeInto(texts[1], L"2800");
        typeInto(texts[2], L"2070");
        windowsOf<dpm::IntControl>(&dialog).at(0)->SetValue(3);
        dpm::flushValueControls(&dialog);  // as the focus leaving for "..." does
        auto lookups = windowsOf<dpm::LookupControl>(&dialog);  // material, machine
        // Queued before the button is pressed, because the press returns only after the chooser
        // has closed. Row 0 is enough: the board is the only material stored, and the machine
        // chosen next is the only machine.
        chooseRowWhenShown<MaterialsPanel>();
        pressButtonOf(lookups.at(0));
        chooseRowWhenShown<ToolsPanel>();
        pressButtonOf(lookups.at(1));
        EXPECT_EQ(lookups[0]->text()->GetValue(), L"ЛДСП Бук 16 мм");
        EXPECT_EQ(lookups[1]->text()->GetValue(), L"Форматник");
        pressOk(dialog);
    });
    this->command(stock, cat::addRecord);
    ASSERT_EQ(stock->getRowSource().GetNumberRows(), 1);
    EXPECT_EQ(this->cell(stock, 0, 0), L"Л-2800");
    EXPECT_EQ(this->cell(stock, 0, 1), L"ЛДСП Бук 16 мм");
    EXPECT_EQ(this->cell(stock, 0, 4), L"3");

    // The optimiser's side: the board's free stock and a cut from it.
    const auto board = loadCatalogueRecord<pvn::MaterialClass>(catalogueDatabase(*this->shell), boardKey);
    // Finds the stock by the board alone, so the row must have been stored with its link to the
    // material.
    const auto free = this->shell->orders().loadFreeSheetBalances(board);
    this->shell->getDataConnection().commit();
    ASSERT_EQ(free.size(), 1u);
    EXPECT_EQ(free[0]->quantity, 3);
    const auto& format = free[0]->sheetScheme;
    EXPECT_EQ(format->label, L"Л-2800");
    // The dialog took 2800 and 2070 millimetres; the format holds metres.
    EXPECT_DOUBLE_EQ(format->getWidth(), 2.8);
    EXPECT_DOUBLE_EQ(format->getHeight(), 2.07);
    // The machine chosen in the stock dialog is reached through the format's cut policy.
    ASSERT_TRUE(format->cutPolicy && format->cutPolicy->tool);
    EXPECT_DOUBLE_EQ(format->cutPolicy->tool->getSawThickness(), 0.004);

    auto order = std::make_shared<pvn::Order>();
    order->addPart(cutting::makePartScheme(L"Д-1", L"Дверь", false, 0.7, 0.4), board, nullptr, nullptr,
                   nullptr, nullptr, 2);
    order->rebuildTasks();
    // Looked up with the same board object the part was added with; at throws if rebuildTasks made
    // no task for it.
    auto& task = *order->tasks.at(board);
    tools::ProcessMonitor monitor;
    ASSERT_TRUE(pvn::optimizeOrderTask(task, free, monitor));
    ASSERT_FALSE(task.patterns.empty());
    // Compares pointers: the pattern must use the very format offered as free stock, not an equal
    // one.
    EXPECT_EQ(task.patterns[0].pattern->sheetScheme, format);
    // A part of 0.7 by 0.4 covers 0.28 square metres of a sheet of about 5.8, so one of the three
    // sheets is enough.
    EXPECT_EQ(task.totalSheetQuantity(), 1);
}

}  // namespace
}  // namespace qz::Tavrin::testing
