// Save (Ctrl+S) and a new order (Ctrl+N), as typed, while a cell or a text
// box is being typed in: the frame asks the page first, so the saved order
// holds the typed value, on each database.
#include <gtest/gtest.h>

#include "app/core/shell/command_rules.h"
#include "app/ui/orders/order_content_ids.h"
#include "app/ui/orders/order_content_panel.h"
#include "app/ui/orders/order_pages.h"
#include "app/ui/orders/order_pages_fixture.h"
#include "app/ui/orders/order_parameters_panel.h"
#include "app/ui/shell/main_frame.h"
#include "dpm/data_grid.h"
#include "dpm/value_text_controls.h"
#include "pvn/pvn_classes.h"
#include "support/window_manager.h"

namespace qz::Tavrin::testing {
namespace {

template <class Backend>
class OrderContentSaveTest : public OrderPagesTest<Backend> {
protected:
    void SetUp() override {
        OrderPagesTest<Backend>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        PageMakers pages;
        addOrderPages(pages, *this->shell);
        frame = new TavrinMainFrame(*this->shell, std::move(pages));
        frameRef = frame;
        this->shell->setMainFrame(frame);
        frame->Show();
        wx::testing::yieldFor(50);
    }

    void TearDown() override {
        if (frameRef) frameRef->Destroy();
        wx::testing::yieldFor(20);
        OrderPagesTest<Backend>::TearDown();
    }

    TavrinMainFrame* frame = nullptr;
    wxWeakRef<TavrinMainFrame> frameRef;
};

TYPED_TEST_SUITE(OrderContentSaveTest, Backends, BackendNames);

TYPED_TEST(OrderContentSaveTest, CtrlSStoresWhatIsTypedInAnOpenCell) {
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    this->frame->showPage(commands::orderContent);
    auto* page = dynamic_cast<OrderContentPanel*>(this->frame->page());
    ASSERT_NE(page, nullptr);
    sendTool(page, orderContent::addPart);
    const auto order = this->order();
    ASSERT_EQ(order->parts.size(), 1u);
    dpm::DataGrid* grid = page->partsGrid();
    constexpr int nameColumn = 2;
    grid->SetGridCursor(0, nameColumn);
    wx::testing::focusAndYield(grid->GetGridWindow());
    wx::testing::typeText("Shelf");  // the first letter opens the cell's editor
    ASSERT_TRUE(grid->IsCellEditControlShown());
    EXPECT_EQ(order->parts[0].getName(), L"");  // still in the editor only

    wx::testing::pressKey('S', wxMOD_CONTROL);
    EXPECT_FALSE(grid->IsCellEditControlShown());
    EXPECT_EQ(order->parts[0].getName(), L"Shelf");
    EXPECT_TRUE(this->messages.messages.empty());
    const std::int32_t key = order->peekId();
    ASSERT_GT(key, 0) << "the order was not saved";
    const auto saved = this->template loadFresh<pvn::OrderClass>(key);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->parts.size(), 1u);
    EXPECT_EQ(saved->parts[0].getName(), L"Shelf");
}

// The customer typed last is still in its box, which has the keyboard, when
// the key comes: Ctrl+S saves it, and so does the "yes" of Ctrl+N's question.
TYPED_TEST(OrderContentSaveTest, CtrlSAndCtrlNStoreWhatIsTypedInTheFocusedBox) {
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    // With a part, a new order asks whether to save the current one.
    this->frame->showPage(commands::orderContent);
    sendTool(this->frame->page(), orderContent::addPart);
    const auto order = this->order();
    ASSERT_EQ(order->parts.size(), 1u);
    const struct {
        const char* customer;
        int key;
        std::size_t questions;
    } cases[] = {{"Sever", 'S', 0}, {"Yug", 'N', 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.customer);
        this->frame->showPage(commands::orderParameters);
        auto* page = dynamic_cast<OrderParametersPanel*>(this->frame->page());
        ASSERT_NE(page, nullptr);
        wx::testing::focusAndYield(page->customerControl());
        wx::testing::typeText(c.customer);
        const std::wstring typed = wxString(c.customer).ToStdWstring();
        ASSERT_EQ(page->customerControl()->GetValue(), typed);
        EXPECT_NE(order->getCustomer(), typed);  // still in the box only

        this->messages.messages.clear();
        this->messages.answers = {true};
        wx::testing::pressKey(c.key, wxMOD_CONTROL);
        EXPECT_EQ(this->messages.messages.size(), c.questions);
        EXPECT_EQ(order->getCustomer(), typed);
        const std::int32_t key = order->peekId();
        ASSERT_GT(key, 0) << "the order was not saved";
        const auto saved = this->template loadFresh<pvn::OrderClass>(key);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->getCustomer(), typed);
    }
    EXPECT_NE(this->order(), order) << "Ctrl+N made no new order";
}

}  // namespace
}  // namespace qz::Tavrin::testing
