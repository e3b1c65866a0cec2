// The order on screen opened again with the user's keys under a window
// manager after another desktop, a process of its own, stored a new customer
// and put it into production: Ctrl+O, "Нет" to saving the copy, the order's
// row of the journal chosen with Enter; the order page shows the stored
// order.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/uiaction.h>

#include "app/core/orders/order_operations.h"
#include "app/core/orders/other_desktop.h"
#include "app/core/shell/command_rules.h"
#include "app/ui/catalogues/catalogue_fixture.h"
#include "app/ui/orders/order_pages.h"
#include "app/ui/orders/order_pages_fixture.h"
#include "app/ui/orders/order_parameters_panel.h"
#include "app/ui/orders/orders_dialog.h"
#include "app/ui/shell/managed_shell_fixture.h"
#include "app/ui/shell/toolkit_answers.h"
#include "dpm/data_grid.h"
#include "wx/question_box.h"

namespace qz::Tavrin::testing {
namespace {

template <class Backend>
class ReopenChangedOrderTest : public ManagedShellTest<Backend> {
protected:
    // The order З-101 of one part, customer "Иванов", waiting, saved and
    // shown on its parameters page.
    void SetUp() override {
        ManagedShellTest<Backend>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;

        const auto stocked = this->storeStockedBoard(21);
        auto order = this->shell->getCurrentOrder();
        order->label = L"З-101";
        order->customer = L"Иванов";
        order->parts.emplace_back(cutting::makePartScheme(L"Д", L"Дверь", false, 0.6, 0.4), 2);
        order->parts.back().setMaterial(stocked.board);
        order->rebuildTasks();
        ASSERT_TRUE(this->shell->saveOrder());
        orderKey = order->getId();
        this->frame->showPage(commands::orderParameters);
        ASSERT_NE(page(), nullptr);
    }

    void addPages(PageMakers& pages) override { addOrderPages(pages, *this->shell); }

    OrderParametersPanel* page() const { return dynamic_cast<OrderParametersPanel*>(this->frame->page()); }

    // The other desktop opens the order, stores a new customer and puts it
    // into production.
    void storeElsewhere() {
        const std::int32_t key = orderKey;
        runOnOtherDesktop(this->folderText(), [key](ApplicationData& data) {
            OrderOperations operations(data);
            operations.openOrder(key);
            data.getCurrentOrder()->customer = L"Сидоров";
            operations.saveOrder();
            operations.changeOrderState(pvn::inProduction);
        });
    }

    std::int32_t orderKey = 0;
};

TYPED_TEST_SUITE(ReopenChangedOrderTest, Backends, BackendNames);

// The text under the column of that title in the row of that code.
std::optional<std::wstring> journalCell(OrdersDialog& dialog, const std::wstring& code, const wxString& title) {
    dpm::DataGrid* grid = dialog.grid();
    const auto codes = columnTexts(grid, 0);
    for (int col = 0; col < grid->GetNumberCols(); ++col) {
        if (grid->GetColLabelValue(col) != title) continue;
        for (std::size_t row = 0; row < codes.size(); ++row)
            if (codes[row] == code) return columnTexts(grid, col)[row];
    }
    return std::nullopt;
}

TYPED_TEST(ReopenChangedOrderTest, CtrlOOfTheOrderOnScreenAfterAnotherDesktopStoredItShowsTheStoredCustomerAndState) {
    const auto copy = this->shell->getCurrentOrder();
    this->storeElsewhere();
    if (this->HasFatalFailure()) return;

    ToolkitQuestions sink;
    const DialogAnswer<wx::QuestionBox> no([](wx::QuestionBox&) { wxUIActionSimulator().Char(WXK_ESCAPE); });
    std::optional<std::wstring> listedCustomer, listedState;
    const DialogAnswer<OrdersDialog> journal([&](OrdersDialog& dialog) {
        listedCustomer = journalCell(dialog, L"З-101", wxString(L"Заказчик"));
        listedState = journalCell(dialog, L"З-101", wxString(L"Состояние"));
        const auto codes = columnTexts(dialog.grid(), 0);
        for (std::size_t row = 0; row < codes.size(); ++row)
            if (codes[row] == L"З-101") dialog.grid()->SetGridCursor(static_cast<int>(row), 0);
        EXPECT_EQ(dialog.getSelectedOrderId(), this->orderKey);
        wx::testing::focusAndYield(dialog.grid()->GetGridWindow());
        wxUIActionSimulator().Char(WXK_RETURN);
    });
    wx::testing::focusAndYield(this->frame->selector());
    wx::testing::pressKey('O', wxMOD_CONTROL);
    wx::testing::settle();
    wx::testing::yieldFor(200);

    EXPECT_EQ(no.answered, 1);
    EXPECT_EQ(journal.answered, 1);
    EXPECT_EQ(sink.asked, std::vector<std::wstring>{L"Сохранить текущий заказ?"});
    EXPECT_TRUE(sink.boxes.empty()) << tools::toNarrow(sink.boxes.front());
    EXPECT_EQ(listedCustomer, std::optional<std::wstring>(L"Сидоров"));
    EXPECT_EQ(listedState, std::to_wstring(pvn::inProduction));  // the row's value; its cell shows the name

    const auto shown = this->shell->getCurrentOrder();
    EXPECT_NE(shown, copy);
    EXPECT_EQ(shown->customer, L"Сидоров");
    EXPECT_EQ(shown->getState(), pvn::inProduction);
    auto* parameters = this->page();
    ASSERT_NE(parameters, nullptr);
    EXPECT_EQ(parameters->customerControl()->GetValue(), wxString(L"Сидоров"));
    EXPECT_EQ(parameters->stateChoice()->GetSelection(), pvn::inProduction);
}

}  // namespace
}  // namespace qz::Tavrin::testing
