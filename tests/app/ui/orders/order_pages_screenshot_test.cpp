// Pictures of the order workspace for reviewers (scripts/screenshots.sh):
// the orders journal with the archive shown, the parameters page, the
// content page of a formed order and the part dialog with edges.
#include <gtest/gtest.h>

#include "app/core/shell/command_rules.h"
#include "app/ui/orders/order_content_ids.h"
#include "app/ui/orders/order_content_panel.h"
#include "app/ui/orders/order_pages.h"
#include "app/ui/orders/order_pages_fixture.h"
#include "app/ui/orders/order_part_dialog.h"
#include "app/ui/orders/orders_dialog.h"
#include "dpm/data_grid.h"
#include "pvn/pvn_classes.h"
#include "tools/property_registry.h"

namespace qz::Tavrin::testing {
namespace {

namespace cmd = commands;
using pvn::Material;
using wx::testing::saveScreenshot;
using wx::testing::screenshotsRequested;

// Each test fills the current order or stores a few orders, opens the window that shows them and
// saves its picture. fillOrder works on the order's objects without any page, so the tests call it
// before they show one. Where tools or lists depend on an update-UI pass, the test runs that pass
// itself before the picture is taken. Without a request for screenshots the tests are skipped.
class ScreenshotOrderPagesTest : public CataloguePagesShellTest {
protected:
    void SetUp() override {
        // The skip comes before the base set-up, so an ordinary run does not pay for it.
        // GoogleTest still calls TearDown after a skip.
        if (!screenshotsRequested()) GTEST_SKIP() << "no QZ_SCREENSHOT_DIR";
        CataloguePagesShellTest::SetUp();
        // A fixed frame size keeps the pictures of different runs comparable.
        frame->SetSize(1120, 620);
    }

    // Supplies the order pages that the tests later ask the frame to show by their command ids.
    void addPages(PageMakers& makers) override { addOrderPages(makers, *shell); }

    // The current order: two products on a common set binding "Корпус" and
    // "Фасад", its parts formed.
    void fillOrder() {
        const auto body = pvn::testing::substitution(L"Корпус");
        const auto front = pvn::testing::substitution(L"Фасад");
        auto side = pvn::testing::catalogPart(L"Б-1", body, 0.72, 0.56);
        // The edge is a substitution of its own, of the edging class, and is bound below to a
        // material of that same class.
        side->leftEdge = pvn::testing::substitution(L"Кромка", Material::edgingClass);
        auto door = pvn::testing::catalogPart(L"Д-1", front, 0.716, 0.396);
        auto shelf = pvn::testing::catalogPart(L"П-1", body, 0.8, 0.3);
        auto wardrobe = pvn::testing::item(L"Шкаф купе двухдверный");
        wardrobe->label = L"ШК-2";
        wardrobe->productionScheme.parts = {pvn::testing::partLine(side, 2),
                                            pvn::testing::partLine(door, 2)};
        auto rack = pvn::testing::item(L"Стеллаж открытый");
        rack->label = L"СТ-5";
        // The side is the same object as in the wardrobe, so one catalogue part serves two
        // products.
        rack->productionScheme.parts = {pvn::testing::partLine(side, 2), pvn::testing::partLine(shelf, 4)};
        auto order = shell->getCurrentOrder();
        order->label = L"З-2026-117";
        order->customer = L"ООО \"Мебельная фабрика Север\"";
        pvn::testing::addLine(order, wardrobe, 3);
        pvn::testing::addLine(order, rack, 1);
        // Both boards and the edging are bound before rebuildParts, so the parts are formed with
        // their materials already known.
        order->substitutionSet->assign(body, pvn::testing::material(L"ЛДСП Бук 16 мм"));
        order->substitutionSet->assign(front, pvn::testing::material(L"МДФ Белый глянец 18 мм", false));
        order->substitutionSet->assign(
            side->leftEdge, pvn::testing::material(L"Кромка ПВХ Бук 2 мм", true, Material::edgingClass));
        order->rebuildParts();
    }
};

TEST_F(ScreenshotOrderPagesTest, OrdersDialog) {
    const std::pair<const wchar_t*, std::int32_t> orders[] = {
        {L"З-2026-101", pvn::ready}, {L"З-2026-115", pvn::inProduction}, {L"З-2026-117", pvn::waiting},
        {L"З-2026-118", pvn::waiting}};
    const wchar_t* customers[] = {L"Иванов П. С.", L"ООО \"Мебельная фабрика Север\"", L"Кухни на заказ",
                                  L"Петрова А. А."};
    // The two arrays are read by the same index, so the bound of 4 has to match the length of
    // both.
    for (int i = 0; i < 4; ++i) {
        auto made = std::make_shared<pvn::Order>();
        made->label = orders[i].first;
        made->customer = customers[i];
        // Only the first order is archived, which is why the archive box is ticked below before
        // the picture.
        made->archive = i == 0;
        made->setState(orders[i].second);
        save<pvn::OrderClass>(made);
    }
    // Created after the saves, so the journal has the four orders to load.
    OrdersDialog dialog(*shell);
    click(dialog.archiveBox(), true);
    dialog.grid()->SetGridCursor(1, 0);
    dialog.Show();
    EXPECT_TRUE(saveScreenshot(&dialog, "orders_dialog"));
}

TEST_F(ScreenshotOrderPagesTest, OrderParametersPage) {
    fillOrder();
    frame->showPage(cmd::orderParameters);
    EXPECT_TRUE(saveScreenshot(frame, "order_parameters_page"));
}

TEST_F(ScreenshotOrderPagesTest, OrderContentPage) {
    fillOrder();
    auto& settings = tools::PropertyRegistry::instance();  // as a user widens the products pane
    settings.section = L"OrderContentPanel";
    // Set before the page is shown, so that the width is there when the page lays out its panes.
    settings.setInt(L"itemsAndSubstitutionsSplitter/sashPosition", 440);
    frame->showPage(cmd::orderContent);
    auto* page = dynamic_cast<OrderContentPanel*>(frame->page());
    ASSERT_NE(page, nullptr);
    page->itemsGrid()->SetGridCursor(0, 0);
    // Brings the tools and lists up to date with the selected product, as the picture is taken
    // without waiting for an idle pass.
    page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(saveScreenshot(frame, "order_content_page"));
}

// The parts list right after "Сформировать по изделиям": its columns fit
// the parts formed.
TEST_F(ScreenshotOrderPagesTest, ScreenshotOrderContentPartsFormed) {
    fillOrder();
    // The parts formed by fillOrder are dropped while products and bindings stay, so the tool has
    // to form them again with the page already open.
    shell->getCurrentOrder()->parts.clear();
    frame->showPage(cmd::orderContent);
    auto* page = dynamic_cast<OrderContentPanel*>(frame->page());
    ASSERT_NE(page, nullptr);
    wxCommandEvent form(wxEVT_TOOL, orderContent::formParts);
    form.SetEventObject(page);
    page->GetEventHandler()->ProcessEvent(form);
    // An empty list would still give a picture, so the test stops here if nothing was formed.
    ASSERT_FALSE(shell->getCurrentOrder()->parts.empty());
    page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(saveScreenshot(frame, "order_content_parts_formed"));
}

TEST_F(ScreenshotOrderPagesTest, OrderPartDialogWithEdges) {
    fillOrder();
    // A reference into the order's own list, whose address the dialog receives; the parts must not
    // be rebuilt while the dialog exists.
    auto& part = shell->getCurrentOrder()->parts.at(0);
    part.topEdge = pvn::testing::material(L"Кромка ПВХ Бук 0.4 мм", true, Material::edgingClass);
    OrderPartEditDialog dialog(&part, *shell);
    // Show returns at once, where a modal call would hold the test before the picture.
    dialog.Show();
    EXPECT_TRUE(saveScreenshot(&dialog, "order_part_dialog"));
}

}  // namespace
}  // namespace qz::Tavrin::testing
