// The orders journal on both databases: its order and archive filter, the
// key it hands to Open, deletion with its question and refusals, its size.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/uiaction.h>

#include "app/ui/orders/order_pages_fixture.h"
#include "app/ui/orders/orders_dialog.h"
#include "dpm/data_grid.h"
#include "odbc_dpm/odbc_data_source.h"
#include "support/window_manager.h"
#include "tools/property_registry.h"

namespace qz::Tavrin::testing {
namespace {

namespace list = ordersList;

template <class Backend>
class OrdersDialogTest : public OrderPagesTest<Backend> {
protected:
    std::vector<std::wstring> labels(OrdersDialog& dialog) { return columnTexts(dialog.grid(), 0); }

    void showArchive(OrdersDialog& dialog, bool show) {
        click(dialog.archiveBox(), show);
        wx::testing::yieldFor(10);
    }

    void pressDelete(OrdersDialog& dialog) {
        wxCommandEvent event(wxEVT_MENU, list::deleteOrder);
        event.SetEventObject(&dialog);
        dialog.GetEventHandler()->ProcessEvent(event);
    }

    // Shows the dialog modally and answers it with the action; the key the
    // frame would open.
    std::int32_t choose(std::function<void(OrdersDialog&)> action) {
        whenModal<OrdersDialog>(std::move(action));
        return chooseOrderToOpen(*this->shell);
    }
};

TYPED_TEST_SUITE(OrdersDialogTest, Backends, BackendNames);

TYPED_TEST(OrdersDialogTest, ListsArchivedFirstThenByStateThenCodeAndFiltersTheArchive) {
    this->storeOrder(L"В-3", pvn::waiting, false, L"Иванов");
    this->storeOrder(L"А-1", pvn::waiting, false);
    this->storeOrder(L"Б-2", pvn::ready, false);
    this->storeOrder(L"Г-4", pvn::inProduction, false);
    this->storeOrder(L"Д-5", pvn::waiting, true);
    this->storeOrder(L"Е-6", pvn::ready, true);
    OrdersDialog dialog(*this->shell);
    EXPECT_EQ(this->labels(dialog), (std::vector<std::wstring>{L"Б-2", L"Г-4", L"А-1", L"В-3"}));
    EXPECT_EQ(columnTexts(dialog.grid(), 1)[3], L"Иванов");
    EXPECT_EQ(dialog.grid()->GetTable()->GetValue(0, 2), L"2");

    this->showArchive(dialog, true);
    EXPECT_EQ(this->labels(dialog),
              (std::vector<std::wstring>{L"Е-6", L"Д-5", L"Б-2", L"Г-4", L"А-1", L"В-3"}));
    this->showArchive(dialog, false);
    EXPECT_EQ(this->labels(dialog).size(), 4u);
}

TYPED_TEST(OrdersDialogTest, AnEmptyListOffersNothingToOpenOrDelete) {
    this->storeOrder(L"Д-5", pvn::waiting, true);
    OrdersDialog dialog(*this->shell);
    EXPECT_EQ(dialog.grid()->GetNumberRows(), 0);
    EXPECT_EQ(dialog.getSelectedOrderId(), -1);
    EXPECT_FALSE(barToolEnabled(dialog.toolbar(), list::openOrder));
    EXPECT_FALSE(barToolEnabled(dialog.toolbar(), list::deleteOrder));
    dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(dialog.FindWindow(wxID_OK)->IsEnabled());
    this->pressDelete(dialog);
    EXPECT_TRUE(this->messages.messages.empty());
    EXPECT_EQ(this->rows(L"Orders"), 1);
}

TYPED_TEST(OrdersDialogTest, HandsTheChosenKeyToOpenAndNothingWhenCancelled) {
    this->storeOrder(L"А-1", pvn::waiting, false);
    const std::int32_t second = this->storeOrder(L"Б-2", pvn::waiting, false);
    EXPECT_EQ(this->choose([](OrdersDialog& dialog) {
        dialog.grid()->SetGridCursor(1, 0);
        sendTool(&dialog, list::openOrder);
    }), second);
    EXPECT_EQ(this->choose([](OrdersDialog& dialog) {
        dialog.grid()->SetGridCursor(1, 0);
        dialog.EndModal(wxID_CANCEL);
    }), 0);
}

// Typed keys and the pointer: Enter in the list and a double click on a row
// open that order; Enter on the focused "Отменить" is that button's, and
// cancels; Delete asks about the cursor's order wherever the focus is in
// the dialog.
TYPED_TEST(OrdersDialogTest, EnterAndADoubleClickOpenFromTheListAndEnterCancelsOnTheCancelButton) {
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    this->storeOrder(L"А-1", pvn::waiting, false);
    const std::int32_t second = this->storeOrder(L"Б-2", pvn::waiting, false);
    // The dialog is waited for; one left open is cancelled as a fault.
    const auto waitClosed = [](wxDialog& dialog, const char* what) {
        if (!wx::testing::waitUntil([&] { return !dialog.IsModal(); })) {
            ADD_FAILURE() << what << " left the dialog open";
            dialog.EndModal(wxID_CANCEL);
        }
    };
    const auto enterOn = [&](wxWindow* control) {
        wx::testing::focusAndYield(control);
        wxUIActionSimulator().Char(WXK_RETURN);
        waitClosed(*dynamic_cast<wxDialog*>(wxGetTopLevelParent(control)), "Enter");
    };
    EXPECT_EQ(this->choose([&](OrdersDialog& dialog) {
        dialog.grid()->SetGridCursor(1, 0);
        enterOn(dialog.grid()->GetGridWindow());
    }), second);
    EXPECT_EQ(this->choose([&](OrdersDialog& dialog) {
        dialog.grid()->SetGridCursor(1, 0);
        enterOn(dialog.FindWindow(wxID_CANCEL));
    }), 0);
    EXPECT_EQ(this->choose([&](OrdersDialog& dialog) {
        dpm::DataGrid* grid = dialog.grid();
        const wxRect cell = grid->CellToRect(1, 0);
        const wxPoint centre = grid->CalcScrolledPosition(cell.GetPosition()) +
                               wxPoint(cell.GetWidth() / 2, cell.GetHeight() / 2);
        wx::testing::doubleClickWithMouse(grid->GetGridWindow(), centre);
        waitClosed(dialog, "A double click");
    }), second);
    EXPECT_EQ(this->rows(L"Orders"), 2);

    OrdersDialog dialog(*this->shell);
    dialog.Show();
    // The manager maps and activates the window in its own time: a key sent
    // before that goes to the window that had the keyboard.
    ASSERT_TRUE(wx::testing::waitPlaced(&dialog));
    this->messages.answers = {false};
    wx::testing::focusAndYield(dialog.archiveBox());
    wx::testing::pressKey(WXK_DELETE);
    ASSERT_EQ(this->messages.messages.size(), 1u);
    EXPECT_EQ(this->messages.messages[0].text, L"Удалить заказ?");
    EXPECT_EQ(this->rows(L"Orders"), 2);
}

// Escape pressed as soon as the journal is up cancels it, whether or not
// there is an order to open (with none, "Открыть" cannot take the focus).
TYPED_TEST(OrdersDialogTest, EscapeAsTheJournalOpensCancelsItWithOrWithoutOrders) {
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    for (const bool withOrders : {false, true}) {
        SCOPED_TRACE(withOrders ? "with orders" : "without orders");
        if (withOrders) this->storeOrder(L"А-1", pvn::waiting, false);
        bool cancelled = false;
        EXPECT_EQ(this->choose([&](OrdersDialog& dialog) {
            // Up as a user meets it: the manager's active window, standing still.
            wx::testing::waitPlaced(&dialog);
            wx::testing::waitUntil([] { return wxWindow::FindFocus() != nullptr; });
            wxUIActionSimulator().Char(WXK_ESCAPE);
            cancelled = wx::testing::waitUntil([&] { return !dialog.IsModal(); });
            if (!cancelled) dialog.EndModal(wxID_OK);
        }), 0);
        EXPECT_TRUE(cancelled) << "Escape left the journal open";
    }
}

TYPED_TEST(OrdersDialogTest, DeletesAfterYesKeepsAfterNoAndRefusesTheOpenOrder) {
    const std::int32_t first = this->storeOrder(L"А-1", pvn::waiting, false);
    this->storeOrder(L"Б-2", pvn::waiting, false);
    OrdersDialog dialog(*this->shell);
    dialog.grid()->SetGridCursor(1, 0);
    this->messages.answers = {false};
    this->pressDelete(dialog);
    ASSERT_EQ(this->messages.messages.size(), 1u);
    EXPECT_EQ(this->messages.messages[0].title, L"Подтверждение");
    EXPECT_EQ(this->messages.messages[0].text, L"Удалить заказ?");
    EXPECT_EQ(this->rows(L"Orders"), 2);

    this->pressDelete(dialog);  // Yes
    EXPECT_EQ(this->labels(dialog), std::vector<std::wstring>{L"А-1"});
    EXPECT_EQ(this->rows(L"Orders"), 1);

    this->shell->openOrder(first);
    ASSERT_EQ(this->shell->getCurrentOrder()->getId(), first);
    dialog.grid()->SetGridCursor(0, 0);
    this->pressDelete(dialog);
    ASSERT_EQ(this->errors().size(), 1u);  // the refusal, shown once
    EXPECT_EQ(this->rows(L"Orders"), 1);
    EXPECT_EQ(this->labels(dialog), std::vector<std::wstring>{L"А-1"});
}

TYPED_TEST(OrdersDialogTest, KeepsItsSizeFromOneOpeningToTheNext) {
    {
        OrdersDialog fresh(*this->shell);
        // The inside, as the program keeps it: the whole counts the window
        // manager's frame once the toolkit has learned it from an earlier case.
        EXPECT_EQ(fresh.GetClientSize(), wxSize(640, 480));
        fresh.SetClientSize(wxSize(700, 520));
    }
    OrdersDialog again(*this->shell);
    EXPECT_EQ(again.GetClientSize(), wxSize(700, 520));
    auto& settings = tools::PropertyRegistry::instance();
    settings.section = L"OrdersDialog";
    EXPECT_EQ(settings.getInt(L"width", 0), 700);
}

}  // namespace
}  // namespace qz::Tavrin::testing
