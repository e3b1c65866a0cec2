// The order content page: new lines and parts, a large order's parts, the
// substitutions shown for the line under the cursor, forming the parts with
// its question and its failure, the read-only page of an order past waiting,
// Ctrl+C in a cell editor, and the part dialog's edges.
#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/textctrl.h>

#include "app/ui/orders/order_content_ids.h"
#include "app/ui/orders/order_content_panel.h"
#include "app/ui/orders/order_pages_fixture.h"
#include "app/ui/orders/order_part_dialog.h"
#include "dpm/data_grid.h"
#include "dpm/value_choice_controls.h"
#include "dpm/value_lookup_control.h"
#include "pvn/pvn_classes.h"

namespace qz::Tavrin::testing {
namespace {

namespace ids = orderContent;
using pvn::testing::catalogPart;
using pvn::testing::partLine;

// Tests start from two products that are not yet in the order: Ш-1 needs two parts Б-1 of the
// substitution Корпус, and the rack needs one part Ф-1 of Фасад. Since the substitutions differ,
// the names listed tell which lines were taken into account, and the 2 per wardrobe is the factor
// behind the quantities expected after forming.
class OrderContentPanelTest : public OrderPagesTest<SqliteBackend> {
protected:
    void SetUp() override {
        OrderPagesTest::SetUp();
        body = pvn::testing::substitution(L"Корпус");
        front = pvn::testing::substitution(L"Фасад");
        wardrobe = pvn::testing::item(L"Шкаф");
        wardrobe->label = L"Ш-1";
        wardrobe->productionScheme.parts.push_back(partLine(catalogPart(L"Б-1", body), 2));
        rack = pvn::testing::item(L"Стеллаж");
        rack->productionScheme.parts.push_back(partLine(catalogPart(L"Ф-1", front), 1));
    }

    // Runs the update handlers once before handing the page over, so a test starts from current
    // tool states. Tests that need rows from the start fill the order before calling this.
    OrderContentPanel* showContent() {
        auto* page = showPage<OrderContentPanel>();
        update(page);
        return page;
    }
    // wxWidgets normally sends update events when idle. This sends them at once, to child windows
    // too, so a check straight after a change of the order does not depend on the event loop.
    static void update(OrderContentPanel* page) {
        page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    }
    static bool enabled(OrderContentPanel* page, int id) {
        // Only adding and deleting an item are looked up on the items bar; every other id is taken
        // to be on the parts bar. An id placed on the items bar has to join this condition, or it
        // is searched for on the wrong bar.
        auto* bar = dynamic_cast<wxToolBar*>(
            page->FindWindow(id == ids::addItem || id == ids::deleteItem ? ids::itemsBar : ids::partsBar));
        return barToolEnabled(bar, id);
    }
    // Updates the page before reading, because the list depends on the cursor's line and on
    // whether the order has one common set.
    std::vector<std::wstring> shownSubstitutions(OrderContentPanel* page) {
        update(page);
        return columnTexts(page->substitutionsGrid(), 0);
    }

    std::shared_ptr<pvn::Substitution> body, front;
    std::shared_ptr<pvn::Item> wardrobe, rack;
};

// The first line has nothing to copy, so it gets no product and quantity 1. The second takes
// product and quantity from the line before it.
TEST_F(OrderContentPanelTest, FirstLineIsEmptyAndLaterLinesCopyTheLast) {
    auto* page = showContent();
    sendTool(page, ids::addItem);
    ASSERT_EQ(order()->items.size(), 1u);
    EXPECT_FALSE(order()->items[0].item);
    EXPECT_EQ(order()->items[0].quantity, 1);
    EXPECT_EQ(page->itemsGrid()->GetTable()->GetValue(0, 0), L"");

    // The line is changed in the order itself, not through the grid, so the copy made next shows
    // that adding reads the order's last line. Quantity 3 differs from the default 1, which a line
    // that was not copied would have.
    order()->items[0].setItem(wardrobe);
    order()->items[0].quantity = 3;
    sendTool(page, ids::addItem);
    ASSERT_EQ(order()->items.size(), 2u);
    EXPECT_EQ(order()->items[1].item, wardrobe);
    EXPECT_EQ(order()->items[1].quantity, 3);
    EXPECT_EQ(columnTexts(page->itemsGrid(), 1), (std::vector<std::wstring>{L"Ш-1", L"Ш-1"}));
    // The cursor moves to the new line, row 1 of two; later commands then act on the line just
    // added.
    EXPECT_EQ(page->itemsGrid()->GetGridCursorRow(), 1);
}

// With a common set the list joins the substitutions of both products, whichever line the cursor
// is on. With sets per line it shows only those of the cursor's line.
TEST_F(OrderContentPanelTest, CommonSubstitutionsShowOneSetAndOwnSetsFollowTheLine) {
    pvn::testing::addLine(order(), wardrobe);
    pvn::testing::addLine(order(), rack);
    auto* page = showContent();
    page->itemsGrid()->SetGridCursor(0, 0);
    EXPECT_EQ(shownSubstitutions(page), (std::vector<std::wstring>{L"Корпус", L"Фасад"}));
    page->itemsGrid()->SetGridCursor(1, 0);
    EXPECT_EQ(shownSubstitutions(page), (std::vector<std::wstring>{L"Корпус", L"Фасад"}));

    // The cursor is still on row 1, the rack, so once the box is cleared only Фасад remains.
    click(page->commonSubstitutionsBox(), false);
    EXPECT_FALSE(order()->commonSubstitutionSet);
    EXPECT_EQ(shownSubstitutions(page), std::vector<std::wstring>{L"Фасад"});
    page->itemsGrid()->SetGridCursor(0, 0);
    EXPECT_EQ(shownSubstitutions(page), std::vector<std::wstring>{L"Корпус"});

    // A copied line brings a set of its own from its product, and forms.
    page->itemsGrid()->SetGridCursor(1, 0);
    sendTool(page, ids::addItem);
    EXPECT_EQ(shownSubstitutions(page), std::vector<std::wstring>{L"Фасад"});
    // Compares pointers: the copy must have its own set, since with a shared one a material
    // assigned for one line would change the other too.
    EXPECT_NE(order()->items[2].substitutionSet, order()->items[1].substitutionSet);
    // The order has no parts yet, so forming asks nothing and no answer is queued.
    sendTool(page, ids::formParts);
    EXPECT_EQ(page->partsGrid()->GetNumberRows(), static_cast<int>(order()->parts.size()));
    EXPECT_FALSE(order()->parts.empty());
}

TEST_F(OrderContentPanelTest, NewPartsAreOneMetreSquareThenCopies) {
    auto* page = showContent();
    sendTool(page, ids::addPart);
    ASSERT_EQ(order()->parts.size(), 1u);
    const auto& first = order()->parts[0];
    EXPECT_DOUBLE_EQ(first.getWidth(), 1.0);
    EXPECT_DOUBLE_EQ(first.getHeight(), 1.0);
    EXPECT_EQ(first.quantity, 1);
    EXPECT_FALSE(first.material);
    // The model keeps sizes in metres and the grid shows millimetres: 1.0 appears as 1000.
    EXPECT_EQ(page->partsGrid()->GetTable()->GetValue(0, 3), L"1000");

    order()->parts[0].setLabel(L"Д-1");
    sendTool(page, ids::addPart);
    ASSERT_EQ(order()->parts.size(), 2u);
    EXPECT_EQ(order()->parts[1].getLabel(), L"Д-1");
    // The label is copied but the scheme is a separate object; with a shared scheme, editing one
    // part would alter the other.
    EXPECT_NE(order()->parts[1].partScheme, order()->parts[0].partScheme);

    // Answers are used up in order: the first deletion is refused and both parts stay, the second
    // is confirmed and one is left.
    messages.answers = {false, true};
    page->partsGrid()->SetGridCursor(1, 0);
    sendTool(page, ids::deletePart);
    EXPECT_EQ(order()->parts.size(), 2u);
    sendTool(page, ids::deletePart);
    EXPECT_EQ(order()->parts.size(), 1u);
    EXPECT_EQ(messages.messages.back().text, L"Удалить деталь?");
    // Row 1 was deleted with the cursor on it, so the cursor has to fall back to row 0, the one
    // that remains.
    EXPECT_EQ(page->partsGrid()->GetGridCursorRow(), 0);
}

TEST_F(OrderContentPanelTest, ALargeOrderShowsEveryPartWithColumnsSizedToTheFirstParts) {
    const std::wstring longName(120, L'Ж');
    for (int i = 0; i < 300; ++i) {
        pvn::PartComponent part;
        part.setLabel(L"Д-" + std::to_wstring(i + 1));
        // The one long name sits at index 250, far beyond the rows the column is fitted to. If
        // every row were measured, the column would be at least as wide as these 120 letters.
        part.setName(i == 250 ? longName : L"Деталь");
        order()->parts.push_back(part);
    }
    auto* page = showContent();
    dpm::DataGrid* grid = page->partsGrid();
    ASSERT_EQ(grid->GetNumberRows(), 300);
    EXPECT_EQ(grid->GetTable()->GetValue(299, 1), L"Д-300");
    EXPECT_EQ(grid->GetTable()->GetValue(250, 2), longName);
    // The name far down the list does not widen its column.
    EXPECT_LT(grid->GetColSize(2), grid->GetTextExtent(longName).x);
    EXPECT_GE(grid->GetColSize(2), grid->GetTextExtent(L"Деталь").x);

    sendTool(page, ids::addPart);
    EXPECT_EQ(order()->parts.size(), 301u);
    EXPECT_EQ(grid->GetNumberRows(), 301);
    // The new part is the 301st, so the cursor stands on row 300, counted from zero.
    EXPECT_EQ(grid->GetGridCursorRow(), 300);
}

TEST_F(OrderContentPanelTest, FormingAsksOnlyWhenPartsExist) {
    pvn::testing::addLine(order(), wardrobe, 2);
    auto* page = showContent();
    sendTool(page, ids::formParts);
    EXPECT_TRUE(messages.messages.empty());
    ASSERT_EQ(order()->parts.size(), 1u);
    // Two wardrobes with two Б-1 each give 2 × 2 = 4, gathered in one row.
    EXPECT_EQ(order()->parts[0].quantity, 4);
    EXPECT_EQ(page->partsGrid()->GetNumberRows(), 1);

    // 7 is a value that forming would not produce. If the refused question still formed the parts,
    // the quantity would be back at 4.
    order()->parts[0].quantity = 7;
    messages.answers = {false};
    sendTool(page, ids::formParts);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, L"Текущий список деталей и карты будут очищены! Продолжить?");
    EXPECT_EQ(order()->parts[0].quantity, 7);
}

// Ctrl+U pressed in the parts list: the formed parts show their material
// whole, with no row edited and the page not opened again.
TEST_F(OrderContentPanelTest, FormingWithCtrlURefitsThePartsColumns) {
    pvn::testing::addLine(order(), wardrobe, 2);
    const std::wstring board = L"ЛДСП Белый премиум 16 мм, шагрень";
    // The material is assigned in the order's common set before forming; the formed part gets it
    // through the substitution Корпус.
    order()->substitutionSet->assign(body, pvn::testing::material(board));
    auto* page = showContent();
    dpm::DataGrid* grid = page->partsGrid();
    ASSERT_EQ(grid->GetNumberRows(), 0);
    const int materialColumn = 0;
    // The column has to start narrower than the name, otherwise the final width check would pass
    // without any refit.
    ASSERT_LT(grid->GetColSize(materialColumn), grid->GetTextExtent(board).x);
    grid->SetFocus();
    // wxGrid draws its cells in a child window, and that window must have the focus for the key to
    // arrive as it does from a user in the list.
    wx::testing::focusAndYield(grid->GetGridWindow());
    wx::testing::pressKey('U', wxMOD_CONTROL);
    ASSERT_EQ(grid->GetNumberRows(), 1);
    ASSERT_EQ(grid->GetTable()->GetValue(0, materialColumn), board);
    EXPECT_GE(grid->GetColSize(materialColumn), grid->GetTextExtent(board).x);
}

TEST_F(OrderContentPanelTest, AfterAFailedFormTheGridShowsExactlyTheOrdersParts) {
    // One part more than the quantity field holds (2 per product): the model
    // refuses the forming, which the dispatcher shows once.
    pvn::testing::addLine(order(), wardrobe, 500001);
    auto* page = showContent();
    // These three parts make forming ask its question, hence the queued yes, and give the failed
    // forming something it could wrongly lose.
    for (int i = 0; i < 3; ++i) sendTool(page, ids::addPart);
    messages.answers = {true};
    sendTool(page, ids::formParts);
    const auto shown = errors();
    ASSERT_EQ(shown.size(), 1u);
    // A result of 0 from rfind with start 0 means the message begins with this text; whatever
    // follows is left open. The number is 500001 × 2 = 1000002, over the limit of 1000000.
    EXPECT_EQ(shown[0].rfind(L"Деталь [Б-1]: количество деталей [1000002] вне допустимого диапазона "
                             L"[0...1000000]",
                             0),
              0u)
        << shown[0];
    // The order keeps its parts, and the line the quantity typed for it: the
    // user lowers it and forms again.
    EXPECT_EQ(order()->parts.size(), 3u);
    EXPECT_EQ(page->partsGrid()->GetNumberRows(), static_cast<int>(order()->parts.size()));
    EXPECT_EQ(order()->items[0].quantity, 500001);

    // 500000 × 2 = 1000000 is exactly the upper bound, which is allowed. The three parts are still
    // there, so the question comes again and needs another yes.
    order()->items[0].quantity = 500000;
    messages.answers = {true};
    sendTool(page, ids::formParts);
    // The list of errors keeps the earlier one, so a count still at 1 means that the second
    // forming raised none.
    EXPECT_EQ(errors().size(), 1u);
    ASSERT_EQ(order()->parts.size(), 1u);
    EXPECT_EQ(order()->parts[0].quantity, 1000000);
    EXPECT_EQ(page->partsGrid()->GetNumberRows(), 1);
}

TEST_F(OrderContentPanelTest, AnOrderPastWaitingIsShownReadOnly) {
    // A line and a part are present, and the cursor is put on the part, so the commands are
    // disabled by the order's state and not for want of something to act on.
    pvn::testing::addLine(order(), wardrobe);
    order()->parts.emplace_back();
    order()->setState(pvn::inProduction);
    auto* page = showContent();
    page->partsGrid()->SetGridCursor(0, 0);
    for (int id : {ids::addItem, ids::deleteItem, ids::addPart, ids::deletePart, ids::formParts,
                   ids::addPartFromCatalogue, ids::partProperties})
        EXPECT_FALSE(enabled(page, id)) << id;
    EXPECT_FALSE(page->commonSubstitutionsBox()->IsEnabled());
    EXPECT_FALSE(page->itemsGrid()->IsEditable());
    EXPECT_FALSE(page->partsGrid()->IsEditable());
    EXPECT_FALSE(page->substitutionsGrid()->IsEditable());
    EXPECT_FALSE(page->partsGrid()->allowRowChanges);
    // The command is sent although its tool is disabled, and the order must still have its single
    // part.
    sendTool(page, ids::addPart);
    EXPECT_EQ(order()->parts.size(), 1u);
    EXPECT_EQ(shownSubstitutions(page), std::vector<std::wstring>{L"Корпус"});

    // Going back to waiting takes only an update of the same page to make it editable again.
    order()->setState(pvn::waiting);
    update(page);
    EXPECT_TRUE(enabled(page, ids::partProperties));
    EXPECT_TRUE(page->partsGrid()->IsEditable());
}

TEST_F(OrderContentPanelTest, CtrlCInAnOpenCellEditorCopiesItsText) {
    auto* page = showContent();
    sendTool(page, ids::addPart);
    order()->parts[0].setLabel(L"Дверца");
    page->partsGrid()->SetGridCursor(0, 1);
    page->partsGrid()->EnableCellEditControl();
    wx::testing::yieldFor(30);
    wxGridCellEditor* cellEditor = page->partsGrid()->GetCellEditor(0, 1);  // a reference of ours
    auto* editor = dynamic_cast<wxTextCtrl*>(cellEditor->GetControl());
    // Releases the reference that GetCellEditor added. The text control stays usable because the
    // grid holds its own reference to the editor.
    cellEditor->DecRef();
    ASSERT_NE(editor, nullptr);
    editor->SetFocus();
    // In wxWidgets the range -1, -1 selects the whole text, so the copy is expected to hold the
    // full label.
    editor->SetSelection(-1, -1);
    wx::testing::yieldFor(30);
    ASSERT_EQ(wxWindow::FindFocus(), editor);
    sendTool(page, ids::copyOrAddPart);  // what the pane's Ctrl+C sends
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject copied;
    wxTheClipboard->GetData(copied);
    wxTheClipboard->Close();
    EXPECT_EQ(copied.GetText(), L"Дверца");
    EXPECT_TRUE(page->partsGrid()->IsCellEditControlShown());
    // The same command can also add a part; with a cell editor open it must only copy, so the
    // count stays at 1 and the editor stays open.
    EXPECT_EQ(order()->parts.size(), 1u);
}

// Inherits the set-up and helpers under a suite name of its own. GoogleTest does not run the
// parent's tests again for it.
class OrderPartDialogTest : public OrderContentPanelTest {};

TEST_F(OrderPartDialogTest, EdgeBoxesShowAndRemoveEdgesAndAPlainBoardAllowsTurning) {
    const auto edging = pvn::testing::material(L"Кромка ПВХ", true, pvn::Material::edgingClass);
    const auto plain = pvn::testing::material(L"ДВП белый", false);
    order()->parts.emplace_back();
    auto& part = order()->parts[0];
    // The dialog works on the part inside the order's vector through a pointer, so no parts may be
    // added or removed while it is open: a reallocation would leave the pointer dangling.
    OrderPartEditDialog dialog(&part, *shell);
    dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    for (int edge = 0; edge < 4; ++edge) {
        EXPECT_FALSE(dialog.edgeBox(edge)->GetValue());
        EXPECT_EQ(dialog.edgeLookup(edge)->text()->GetValue(), L"");
    }
    click(dialog.edgeBox(1), true);  // checking alone adds no edge
    EXPECT_FALSE(part.leftEdge);
    EXPECT_FALSE(dialog.edgeBox(1)->GetValue());

    // Box 1 belongs to the left edge. The edge is set on the part directly, so the box and its
    // text follow only after the update.
    part.leftEdge = edging;
    dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(dialog.edgeBox(1)->GetValue());
    EXPECT_EQ(dialog.edgeLookup(1)->text()->GetValue(), L"Кромка ПВХ");
    click(dialog.edgeBox(1), false);
    EXPECT_FALSE(part.leftEdge);

    // The material is filed under the root rubric of the chooser's own tree before it is saved, so
    // that the chooser can list it there.
    plain->rubricId = dialog.materialsChooser().panel->getTree()->getRootRubric()->getId();
    save<pvn::MaterialClass>(plain);
    // Must be set up before the button is pressed: the chooser is modal, and the press does not
    // return until this callback ends it with OK.
    whenChooserShown<MaterialsPanel>([](MaterialsPanel& panel, dpm::LookupChooserDialog& chooser) {
        panel.refreshRows();
        panel.getGrid()->SetGridCursor(0, 0);
        chooser.EndModal(wxID_OK);
    });
    wxCommandEvent press(wxEVT_BUTTON, dialog.materialLookup()->button()->GetId());
    press.SetEventObject(dialog.materialLookup()->button());
    // ProcessEvent handles the press synchronously, so the chosen material can be checked on the
    // next line.
    dialog.materialLookup()->button()->GetEventHandler()->ProcessEvent(press);
    EXPECT_EQ(part.material, plain);
    dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(dialog.rotationBox()->GetValue());
    EXPECT_TRUE(part.getRotable());
}

}  // namespace
}  // namespace qz::Tavrin::testing
