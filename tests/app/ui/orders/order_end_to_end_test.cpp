// A shop's whole path through the real windows and the real optimiser: the
// board, the machine and the stock entered on their catalogue pages; an
// order of two products filled on the content page, its parts formed, its
// task cut from the frame and saved; a new order; the first reopened
// through the orders journal with its patterns; and put into production
// from the parameters page, the stock going down.
#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/menu.h>

#include "app/core/catalogues/rubric.h"
#include "app/core/shell/command_rules.h"
#include "app/ui/catalogues/material_edit_dialog.h"
#include "app/ui/catalogues/materials_panel.h"
#include "app/ui/catalogues/sheet_balance_edit_dialog.h"
#include "app/ui/catalogues/sheet_balance_panel.h"
#include "app/ui/catalogues/tool_edit_dialog.h"
#include "app/ui/catalogues/tools_panel.h"
#include "app/ui/cut_map/order_task_panel.h"
#include "app/ui/orders/order_content_ids.h"
#include "app/ui/orders/order_content_panel.h"
#include "app/ui/orders/order_pages.h"
#include "app/ui/orders/order_pages_fixture.h"
#include "app/ui/orders/order_parameters_panel.h"
#include "app/ui/orders/orders_dialog.h"
#include "app/ui/shell/workspace_shell_fixture.h"
#include "dpm/data_grid.h"
#include "dpm/value_choice_controls.h"
#include "dpm/value_int_control.h"
#include "dpm/value_lookup_control.h"
#include "pvn/order_task.h"
#include "pvn/pvn_classes.h"

namespace qz::Tavrin::testing {
namespace {

namespace cmd = commands;
namespace cat = catalogue;
namespace ids = orderContent;

// Each step here leaves what the next one needs. The dialogs create the board, the machine and the
// sheet stock, storeProducts adds the products by direct saves, and the order pages pick all of
// these from lookup windows. A handler registered with whenModal or chooseRowWhenShown answers the
// next window, so it has to be in place before the command or button that opens that window.
// Commands are processed synchronously by the target window, which lets the test check their
// outcome on the next line. The final stock is read from the database with SQL, not from objects
// in memory.
void command(wxWindow* window, int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

// A column number outside the grid throws from at, and a column that is no lookup throws
// std::bad_cast from the reference cast, so a moved column ends the test instead of giving a null
// pointer.
dpm::ILookupDataField& lookup(dpm::DataGrid* grid, int col) {
    return dynamic_cast<dpm::ILookupDataField&>(*grid->source().columns.at(col));
}

class OrderEndToEndTest : public WorkspaceShellTest {
protected:
    // Cutting, saving, opening and starting an order are sent to the frame itself, while the tools
    // of the content page go to that page through sendTool.
    void menu(int id) { command(frame, id); }

    int stockInDatabase() {
        odbc::Recordset rs(L"", *connection);
        // The query has no WHERE clause and reads the first row, so it relies on the test having
        // entered a single sheet stock.
        rs.executeQuery(L"SELECT quantity FROM SheetBatchScheme");
        EXPECT_TRUE(rs.fetch());
        const int quantity = std::stoi(rs.getColumn(0)->holder->getAsString());
        // The cursor is closed first, then the commit ends the transaction of the read, so nothing
        // stays open on this connection between two steps of the test.
        rs.closeCursor();
        connection->commit();
        return quantity;
    }

    // Two products whose parts are of the substitution "Корпус", filed in
    // the products catalogue's root folder.
    void storeProducts() {
        const auto body = pvn::testing::substitution(L"Корпус");
        const auto root = loadRubricRoot(shell->getDataConnection(), L"items", L"Изделия");
        const auto partsRoot = loadRubricRoot(shell->getDataConnection(), L"parts", L"Детали");
        auto side = pvn::testing::catalogPart(L"Б-1", body, 0.72, 0.56);
        auto shelf = pvn::testing::catalogPart(L"П-1", body, 0.8, 0.3);
        side->rubricId = shelf->rubricId = partsRoot->getId();
        auto wardrobe = pvn::testing::item(L"Шкаф");
        wardrobe->rubricId = root->getId();
        wardrobe->productionScheme.parts.push_back(pvn::testing::partLine(side, 2));
        auto rack = pvn::testing::item(L"Стеллаж");
        rack->rubricId = root->getId();
        rack->productionScheme.parts.push_back(pvn::testing::partLine(shelf, 3));
        // Saved from the referred to the referring: the substitution, the parts made of it, then
        // the products that list those parts, so each reference points at a record already stored.
        save<pvn::SubstitutionClass>(body);
        save<pvn::PartProductionSchemeClass>(side);
        save<pvn::PartProductionSchemeClass>(shelf);
        save<pvn::ItemClass>(wardrobe);
        save<pvn::ItemClass>(rack);
    }
};

TEST_F(OrderEndToEndTest, CataloguesOrderCutReopenAndProduction) {
    // The catalogues, through their pages and dialogs.
    auto* materials = openPage<MaterialsPanel>(cmd::materials);
    ASSERT_NE(materials, nullptr);
    whenModal<MaterialEditDialog>([](MaterialEditDialog& dialog) {
        // The fields are known only by their position in the list, so a text field placed ahead of
        // these would receive the code or the name instead.
        auto texts = windowsOf<dpm::TextValueControl>(&dialog);
        typeInto(texts[0], L"Л16");
        typeInto(texts[1], L"ЛДСП Бук 16 мм");
        auto* type = windowsOf<dpm::EnumControl>(&dialog).at(0);
        // A selection set from code is no choice by the user, so flush passes it on before OK is
        // pressed.
        type->SetSelection(0);
        type->flush();
        pressOk(dialog);
    });
    command(materials, cat::addRecord);
    ASSERT_EQ(materials->getRowSource().GetNumberRows(), 1);

    auto* machines = openPage<ToolsPanel>(cmd::tools);
    ASSERT_NE(machines, nullptr);
    whenModal<ToolEditDialog>([](ToolEditDialog& dialog) {
        auto texts = windowsOf<dpm::TextValueControl>(&dialog);
        typeInto(texts[0], L"Форматник");
        typeInto(texts[1], L"4");
        pressOk(dialog);
    });
    command(machines, cat::addRecord);

    auto* stock = openPage<SheetBalancePanel>(cmd::sheets);
    ASSERT_NE(stock, nullptr);
    whenModal<SheetBalanceEditDialog>([](SheetBalanceEditDialog& dialog) {
        auto texts = windowsOf<dpm::TextValueControl>(&dialog);
        typeInto(texts[0], L"Л-2800");
        typeInto(texts[1], L"2800");
        typeInto(texts[2], L"2070");
        // These 10 sheets are the starting stock that production is measured against at the end.
        // The value is set from code, so the controls are flushed before a lookup opens its
        // window.
        windowsOf<dpm::IntControl>(&dialog).at(0)->SetValue(10);
        dpm::flushValueControls(&dialog);
        auto lookups = windowsOf<dpm::LookupControl>(&dialog);
        // The first lookup takes the board and the second the machine, each the one record entered
        // above. Each chooser is armed just before the press that opens its list.
        chooseRowWhenShown<MaterialsPanel>();
        pressButtonOf(lookups.at(0));
        chooseRowWhenShown<ToolsPanel>();
        pressButtonOf(lookups.at(1));
        pressOk(dialog);
    });
    command(stock, cat::addRecord);
    ASSERT_EQ(stock->getRowSource().GetNumberRows(), 1);
    storeProducts();

    // The order: code, two products, the board for "Корпус", parts formed.
    auto* parameters = openPage<OrderParametersPanel>(cmd::orderParameters);
    ASSERT_NE(parameters, nullptr);
    typeInto(parameters->labelControl(), L"З-1");
    // The code goes into the order before the content page takes this page's place; it is read
    // back once the order has been reopened.
    parameters->labelControl()->flush();
    auto* content = openPage<OrderContentPanel>(cmd::orderContent);
    ASSERT_NE(content, nullptr);
    auto* items = content->itemsGrid();
    sendTool(content, ids::addItem);
    chooseRowWhenShown<ItemsPanel>();  // the products are listed by name: "Стеллаж" first
    items->SetGridCursor(0, 0);
    dpm::LookupValue product;
    // chooseValue fills product with the row picked in the list, and setLookupValue then puts it
    // into the order's line, so both calls are needed for each line.
    ASSERT_TRUE(lookup(items, 0).getEditor()->chooseValue(product));
    lookup(items, 0).setLookupValue(items->source().getRow(0), product);
    sendTool(content, ids::addItem);
    items->SetCellValue(1, 2, L"2");
    chooseRowWhenShown<ItemsPanel>(1);
    // Emptied so that the first product cannot pass for the second choice.
    product.reset();
    ASSERT_TRUE(lookup(items, 0).getEditor()->chooseValue(product));
    lookup(items, 0).setLookupValue(items->source().getRow(1), product);
    EXPECT_EQ(columnTexts(items, 0), (std::vector<std::wstring>{L"Стеллаж", L"Шкаф"}));
    // The update-UI pass is run by hand, since the test does not wait for the event loop to become
    // idle before it reads the substitutions.
    content->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    auto* substitutions = content->substitutionsGrid();
    // The parts of both products refer to the same substitution, so there is one row to bind and
    // one board serves the whole order.
    ASSERT_EQ(columnTexts(substitutions, 0), std::vector<std::wstring>{L"Корпус"});
    chooseRowWhenShown<MaterialsPanel>();
    dpm::LookupValue board;
    ASSERT_TRUE(lookup(substitutions, 1).getEditor()->chooseValue(board));
    lookup(substitutions, 1).setLookupValue(substitutions->source().getRow(0), board);
    sendTool(content, ids::formParts);
    // The text after << is evaluated only when the assertion fails, so messages[0] is not read
    // from an empty list.
    ASSERT_TRUE(messages.messages.empty()) << messages.messages[0].text;
    auto order = shell->getCurrentOrder();
    // Each product has one part line of its own, the side for the wardrobe and the shelf for the
    // rack, which makes two parts.
    ASSERT_EQ(order->parts.size(), 2u);
    EXPECT_EQ(content->partsGrid()->GetNumberRows(), 2);

    // Cut from the frame on the task's page, then saved.
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    // Both parts got the same board, so they share one task.
    ASSERT_EQ(frame->taskItems().items().size(), 1u);
    frame->showPage(frame->taskItems().items()[0].id);
    ASSERT_NE(dynamic_cast<OrderTaskPanel*>(frame->page()), nullptr);
    menu(cmd::cutAllTasks);
    ASSERT_TRUE(messages.messages.empty()) << messages.messages[0].text;
    ASSERT_EQ(order->tasks.size(), 1u);
    const auto& task = *order->tasks.begin()->second;
    ASSERT_FALSE(task.patterns.empty());
    EXPECT_TRUE(task.partsBalance(false).empty());
    // Both counts are copied as plain numbers because the task belongs to the order that is
    // released below.
    const std::size_t patternCount = task.patterns.size();
    const std::int32_t sheetsUsed = task.totalSheetQuantity();
    menu(cmd::saveOrder);
    ASSERT_TRUE(messages.messages.empty()) << messages.messages[0].text;
    const std::int32_t key = order->getId();

    // A new order, then the first reopened through the journal.
    menu(cmd::newOrder);
    ASSERT_EQ(messages.messages.size(), 1u);  // "Сохранить текущий заказ?", answered Yes
    EXPECT_EQ(messages.messages[0].text, L"Сохранить текущий заказ?");
    // The test gives up its own pointer, so the order compared after reopening is not one it kept
    // alive. The task reference points into the old order and is not used past here.
    order.reset();
    EXPECT_NE(shell->getCurrentOrder()->label, L"З-1");
    whenModal<OrdersDialog>([](OrdersDialog& dialog) {
        // Row 0 is taken to be the first order; the id compared after reopening confirms it.
        dialog.grid()->SetGridCursor(0, 0);
        sendTool(&dialog, ordersList::openOrder);
    });
    menu(cmd::openOrder);
    order = shell->getCurrentOrder();
    ASSERT_EQ(order->getId(), key);
    EXPECT_EQ(order->label, L"З-1");
    ASSERT_EQ(order->tasks.size(), 1u);
    EXPECT_EQ(order->tasks.begin()->second->patterns.size(), patternCount);
    // Other pages have been shown since the first visit, so the page is fetched again instead of
    // using the old pointer. The cast also checks that opening an order leads to the parameters
    // page.
    parameters = dynamic_cast<OrderParametersPanel*>(frame->page());
    ASSERT_NE(parameters, nullptr);

    // Into production: asked, the stock goes down by the sheets the patterns use.
    EXPECT_EQ(stockInDatabase(), 10);
    // SetSelection raises no event, so the choice event is built and sent by hand. The state's
    // number serves as its index in the choice.
    parameters->stateChoice()->SetSelection(pvn::inProduction);
    wxCommandEvent chosen(wxEVT_CHOICE, orderParameters::stateChoice);
    chosen.SetInt(pvn::inProduction);
    parameters->stateChoice()->GetEventHandler()->ProcessEvent(chosen);
    // The question about saving is still in the list, so the newest message is the one to look at.
    EXPECT_EQ(messages.messages.back().text, L"Заказ будет сохранен. Продолжить?");
    EXPECT_EQ(order->getState(), pvn::inProduction);
    // The optimiser decides how many sheets are used, so the expected stock is derived from the
    // task: with 1 sheet used, 9 would remain.
    EXPECT_EQ(stockInDatabase(), 10 - sheetsUsed);
}

}  // namespace
}  // namespace qz::Tavrin::testing
