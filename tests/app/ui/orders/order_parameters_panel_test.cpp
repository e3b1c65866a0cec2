// The order parameters page: code and customer cut to their formats, and
// the change of state asked, refused with the choice put back, or done
// with the stock moving.
#include <gtest/gtest.h>

#include <wx/choice.h>

#include "app/ui/orders/order_pages_fixture.h"
#include "app/ui/orders/order_parameters_panel.h"
#include "cutting/fixtures.h"
#include "dpm/value_choice_controls.h"
#include "dpm/value_text_controls.h"
#include "pvn/pvn_classes.h"

namespace qz::Tavrin::testing {
namespace {

// The tests act on the page's controls and then compare the order with what reached the database.
// prepareCutOrder builds and saves an order with its stock, and has to run before choose can move
// any sheets. The message list both records the questions and supplies their answers. Stock is
// checked in the shared object and in its database row, because a change of state has to alter
// both, and a refused one neither.
class OrderParametersPanelTest : public OrderPagesTest<SqliteBackend> {
protected:
    // The current order: one part of a board cut from `used` sheets of a
    // stock row of `inStock` sheets; saved.
    void prepareCutOrder(std::int32_t inStock, std::int32_t used) {
        auto tool = cutting::testing::machine(0.004);
        auto format = cutting::testing::format(tool, 2.0, 1.5);
        auto board = pvn::testing::material(L"ЛДСП Бук");
        stock = std::make_shared<pvn::SheetBalance>();
        stock->material = board;
        stock->sheetBatch = std::make_shared<cutting::SheetBatchScheme>(format, inStock);
        // The machine and the board are saved before the stock row that refers to them.
        save<cutting::ToolClass>(tool);
        save<pvn::MaterialClass>(board);
        save<pvn::SheetBalanceClass>(stock);
        auto current = order();
        // Each map holds 2 of the part and is cut `used` times, so 2 * used parts match the plan
        // exactly: 2 sheets give 4 parts.
        current->parts.emplace_back(cutting::makePartScheme(L"Д", L"Дверь", false, 0.6, 0.4), 2 * used);
        current->parts.back().setMaterial(board);
        // The material must be set by now, since tasks are looked up by board; at throws if the
        // board got no task.
        current->rebuildTasks();
        current->tasks.at(board)->patterns.emplace_back(
            pvn::testing::rowsPattern(format, {{current->parts.back().partScheme, 2}}), used);
        ASSERT_TRUE(shell->saveOrder());
    }

    int stockInDatabase() {
        odbc::Recordset rs(L"", *connection);
        // The id exists once the stock has been saved, so this is called only after
        // prepareCutOrder.
        rs.executeQuery(L"SELECT quantity FROM SheetBatchScheme WHERE id = " +
                        std::to_wstring(stock->sheetBatch->getId()));
        EXPECT_TRUE(rs.fetch());
        const int quantity = std::stoi(rs.getColumn(0)->holder->getAsString());
        rs.closeCursor();
        connection->commit();
        return quantity;
    }

    // Setting the selection alone would not notify the page, so the event a user's pick raises is
    // sent with it, even when the state stays the same.
    void choose(OrderParametersPanel* page, int state) {
        page->stateChoice()->SetSelection(state);
        wxCommandEvent event(wxEVT_CHOICE, orderParameters::stateChoice);
        event.SetInt(state);
        event.SetEventObject(page->stateChoice());
        page->stateChoice()->GetEventHandler()->ProcessEvent(event);
    }

    // Kept by the test so that the quantity in memory can be checked without loading the row
    // again.
    std::shared_ptr<pvn::SheetBalance> stock;
};

TEST_F(OrderParametersPanelTest, CodeAndCustomerHoldTheirFormatsLength) {
    auto* page = showPage<OrderParametersPanel>();
    // Both texts are exactly as long as allowed, 20 and 127 characters, and must arrive whole.
    typeInto(page->labelControl(), wxString(std::wstring(20, L'К')));
    page->labelControl()->flush();
    typeInto(page->customerControl(), wxString(std::wstring(127, L'З')));
    page->customerControl()->flush();
    EXPECT_EQ(order()->label, std::wstring(20, L'К'));
    EXPECT_EQ(order()->customer, std::wstring(127, L'З'));
    // A longer text never reaches the order.
    page->labelControl()->AppendText(wxS("ЛМНОП"));
    page->labelControl()->flush();
    typeInto(page->customerControl(), wxString(std::wstring(130, L'Ж')));
    page->customerControl()->flush();
    // The texts were now 25 and 130 characters long. Only the limits are checked, so it does not
    // matter here whether the surplus is cut off or refused.
    EXPECT_LE(order()->label.size(), 20u);
    EXPECT_LE(order()->customer.size(), 127u);
    click(page->archiveControl(), true);
    EXPECT_TRUE(order()->archive);
    EXPECT_EQ(rows(L"Orders"), 0);  // in memory only
}

TEST_F(OrderParametersPanelTest, AskedStateChangeMovesTheStockAndSavesTheOrder) {
    prepareCutOrder(5, 2);
    auto* page = showPage<OrderParametersPanel>();
    choose(page, pvn::waiting);
    EXPECT_TRUE(messages.messages.empty());  // the same state asks nothing

    // One "no" is queued for one question; the later changes of state find the queue used up and
    // get a "yes".
    messages.answers = {false};
    choose(page, pvn::inProduction);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].title, L"Предупреждение");
    EXPECT_EQ(messages.messages[0].text, L"Заказ будет сохранен. Продолжить?");
    EXPECT_EQ(order()->getState(), pvn::waiting);
    // The focus leaves the choice before the update-UI pass, after which the choice must show the
    // order's state again.
    page->GetParent()->SetFocus();
    page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_EQ(page->stateChoice()->GetSelection(), pvn::waiting);

    choose(page, pvn::inProduction);  // Yes
    EXPECT_EQ(order()->getState(), pvn::inProduction);
    // 5 sheets less the 2 used leave 3, first in memory and then in the database.
    EXPECT_EQ(stock->sheetBatch->quantity, 3);
    EXPECT_EQ(stockInDatabase(), 3);

    choose(page, pvn::waiting);  // and back
    EXPECT_EQ(order()->getState(), pvn::waiting);
    // Going back to waiting returns the 2 sheets: 3 + 2 = 5.
    EXPECT_EQ(stockInDatabase(), 5);
}

TEST_F(OrderParametersPanelTest, RefusedStateChangeKeepsOrderStockAndChoice) {
    prepareCutOrder(1, 2);  // more sheets used than the stock holds
    auto* page = showPage<OrderParametersPanel>();
    choose(page, pvn::inProduction);
    ASSERT_EQ(errors().size(), 1u);  // shown once, by the dispatcher
    // No update-UI pass is run by the test here, so the choice must already be back when the event
    // has been handled.
    EXPECT_EQ(page->stateChoice()->GetSelection(), pvn::waiting);
    EXPECT_EQ(order()->getState(), pvn::waiting);
    EXPECT_EQ(stock->sheetBatch->quantity, 1);
    EXPECT_EQ(stockInDatabase(), 1);
}

}  // namespace
}  // namespace qz::Tavrin::testing
