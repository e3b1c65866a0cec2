// A failed write of the order on both databases, as the user meets it: Ctrl+S
// on the main frame and a change of state on the order parameters page.
// The error is shown once, in the box "Ошибка"; nothing is left of the
// write, and no transaction stays open: another desktop changes the same
// tables at once. A copy that another desktop changed is refused in words.
#include <gtest/gtest.h>

#include <wx/choice.h>

#include "app/core/orders/order_operations.h"
#include "app/core/shell/command_rules.h"
#include "app/ui/orders/order_pages.h"
#include "app/ui/orders/order_parameters_panel.h"
#include "app/ui/shell/shell_fixture.h"
#include "wx/window_selector.h"

namespace qz::Tavrin::testing {
namespace {

template <class Backend>
class OrderWriteErrorTest : public BasicShellTest<Backend> {
protected:
    void addPages(PageMakers& makers) override { addOrderPages(makers, *this->shell); }

    // A board with 10 sheets in stock and the current order, saved: two
    // doors cut from one sheet, leaving an offcut. The offcuts' table gone
    // afterwards, every later write of the order fails after its first rows.
    void prepareFailingOrder() {
        const auto stocked = this->storeStockedBoard(10);
        auto order = this->shell->getCurrentOrder();
        order->label = L"З-7";
        order->parts.emplace_back(cutting::makePartScheme(L"Д", L"Дверь", false, 0.6, 0.4), 2);
        order->parts.back().setMaterial(stocked.board);
        order->rebuildTasks();
        order->tasks.at(stocked.board)->patterns.emplace_back(
            pvn::testing::rowsPattern(stocked.format, {{order->parts.back().partScheme, 2}}), 1);
        ASSERT_TRUE(this->shell->saveOrder());
        this->run(L"DROP TABLE offcutSheetsOfOrder");
    }

    std::vector<std::wstring> errors() const {
        std::vector<std::wstring> texts;
        for (const auto& message : this->messages.messages)
            if (!message.question && message.title == L"Ошибка") texts.push_back(message.text);
        return texts;
    }
};

TYPED_TEST_SUITE(OrderWriteErrorTest, Backends, BackendNames);

TYPED_TEST(OrderWriteErrorTest, FailedSaveByCtrlSIsShownOnceAndLeavesNoTransaction) {
    this->prepareFailingOrder();
    this->shell->getCurrentOrder()->label = L"З-8";
    LogWatch log;
    wx::testing::focusAndYield(this->frame->selector());
    wx::testing::pressKey('S', wxMOD_CONTROL);
    wx::testing::settle();

    ASSERT_EQ(this->errors().size(), 1u);
    EXPECT_EQ(this->messages.messages.size(), 1u);
    EXPECT_EQ(this->column(L"SELECT label FROM Orders"), std::vector<std::wstring>{L"З-7"});
    EXPECT_TRUE(this->anotherDesktopAlters(L"Orders"));
    bool logged = false;
    for (const auto& line : messageLines(log))
        logged = logged || line.find(this->errors()[0].substr(0, 10)) == 0;
    EXPECT_TRUE(logged) << "not in the log: " << tools::toNarrow(this->errors()[0]);
    EXPECT_EQ(this->shell->getCurrentOrder()->label, L"З-8");  // kept in memory to save again
}

TYPED_TEST(OrderWriteErrorTest, FailedStateChangeIsShownOnceAndLeavesNoTransaction) {
    this->prepareFailingOrder();
    this->frame->showPage(commands::orderParameters);
    auto* page = dynamic_cast<OrderParametersPanel*>(this->frame->page());
    ASSERT_NE(page, nullptr);
    // The stock moves and the offcut is made before the save fails.
    page->stateChoice()->SetSelection(pvn::inProduction);
    wxCommandEvent chosen(wxEVT_CHOICE, page->stateChoice()->GetId());
    chosen.SetInt(pvn::inProduction);
    chosen.SetEventObject(page->stateChoice());
    page->stateChoice()->GetEventHandler()->ProcessEvent(chosen);

    ASSERT_EQ(this->errors().size(), 1u);  // after the question, shown once
    EXPECT_EQ(this->messages.messages.size(), 2u);
    EXPECT_EQ(this->shell->getCurrentOrder()->getState(), pvn::waiting);
    EXPECT_EQ(page->stateChoice()->GetSelection(), pvn::waiting);
    EXPECT_EQ(this->column(L"SELECT quantity FROM SheetBatchScheme"), std::vector<std::wstring>{L"10"});
    EXPECT_EQ(this->column(L"SELECT state FROM Orders"), std::vector<std::wstring>{L"0"});
    EXPECT_TRUE(this->anotherDesktopAlters(L"SheetBalance"));
    EXPECT_TRUE(this->anotherDesktopAlters(L"Orders"));
}

TYPED_TEST(OrderWriteErrorTest, CtrlSOfACopyChangedOnAnotherDesktopShowsWhyInRussian) {
    auto order = this->shell->getCurrentOrder();
    order->label = L"З-7";
    ASSERT_TRUE(this->shell->saveOrder());
    // The other desktop opens the order and saves a change of its own.
    ApplicationData otherDesktop;
    otherDesktop.openDatabase(this->folderText());
    OrderOperations other(otherDesktop);
    other.openOrder(order->getId());
    otherDesktop.getCurrentOrder()->customer = L"Б";
    other.saveOrder();

    order->customer = L"А";
    wx::testing::focusAndYield(this->frame->selector());
    wx::testing::pressKey('S', wxMOD_CONTROL);
    wx::testing::settle();

    EXPECT_EQ(this->errors(), std::vector<std::wstring>{orderChangedElsewhereText});
    EXPECT_EQ(this->messages.messages.size(), 1u);
    EXPECT_EQ(this->column(L"SELECT customer FROM Orders"), std::vector<std::wstring>{L"Б"});
    EXPECT_EQ(this->shell->getCurrentOrder(), order);
    EXPECT_EQ(order->customer, L"А");
}

}  // namespace
}  // namespace qz::Tavrin::testing
