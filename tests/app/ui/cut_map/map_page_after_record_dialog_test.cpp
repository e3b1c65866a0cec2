// The cut-map page of the open order after a stock record's dialog, through
// the real windows under a window manager: «Листы» and the map page chosen
// in the selector with the mouse, the record opened with Enter, the dialog
// ended with OK or «Отменить», the count changed with its keys, the undo tool
// clicked and the order saved with Ctrl+S. The dialog reads the record anew
// into the objects the order holds: the map's figures stay those of the
// stock, and its undo never puts back a correction made in the dialog; nor
// does its «Отменить» put back the machine stored from its chooser. A
// material renamed on another desktop (a process of its own) is what the
// order shows once it is opened again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <wx/choice.h>
#include <wx/spinctrl.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include "app/core/catalogues/catalogue_commands.h"
#include "app/core/catalogues/catalogue_store.h"
#include "app/core/cut_map/cut_map_ids.h"
#include "app/core/shell/command_rules.h"
#include "app/ui/catalogues/catalogue_pages.h"
#include "app/ui/catalogues/record_dialog_helpers.h"
#include "app/ui/catalogues/sheet_balance_edit_dialog.h"
#include "app/ui/catalogues/tool_edit_dialog.h"
#include "app/ui/catalogues/tools_panel.h"
#include "app/ui/cut_map/order_task_panel.h"
#include "app/ui/orders/open_order_on_stock_fixture.h"
#include "app/ui/orders/order_pages_fixture.h"
#include "app/ui/orders/orders_dialog.h"
#include "app/ui/shell/selector_clicks.h"
#include "app/ui/shell/toolkit_answers.h"
#include "dpm/lookup_chooser.h"
#include "dpm/value_lookup_control.h"
#include "dpm/value_text_controls.h"
#include "support/wx_test.h"
#include "tools/text.h"
#include "wx/question_box.h"

namespace qz::Tavrin::testing {
namespace {

using wx::testing::focusAndYield;
using wx::testing::pressKey;
using wx::testing::typeText;

// 3 sheets of L2800 (2800 × 2070) in stock; the order A-1, open and stored,
// has one map of 2 sheets of it. The order's parameters page is shown, as
// after the order was opened.
template <class Backend>
class MapPageAfterRecordDialogTest : public OrderParametersOnStockTest<Backend> {
protected:
    MapPageAfterRecordDialogTest() : OrderParametersOnStockTest<Backend>(3, 2, L"A-1") {}

    void addPages(PageMakers& pages) override {
        OrderParametersOnStockTest<Backend>::addPages(pages);
        addCutMapPage(pages, *this->shell);
        AppContext& context = *this->shell;
        pages.chooseOrder = [&context] { return chooseOrderToOpen(context); };
    }

    OrderTaskPanel* mapPage() const { return dynamic_cast<OrderTaskPanel*>(this->frame->page()); }
    std::shared_ptr<pvn::OrderTask> task() const { return this->shell->getCurrentOrder()->tasks.begin()->second; }
    int mapQuantity() const { return task()->patterns.at(0).quantity; }

    // «Листы» chosen in the selector, the L2800 row opened with Enter; the
    // dialog is answered by the caller's DialogAnswer.
    void openStockRecord() {
        chooseWithTheMouse(this->frame, commands::sheets);
        ASSERT_NE(this->sheetsPage(), nullptr);
        openRowWithEnter(this->sheetsPage()->getGrid(), L"L2800");
    }

    // The task's item chosen in the selector: the map page, made anew.
    OrderTaskPanel* openMap() {
        chooseWithTheMouse(this->frame, this->taskItem());
        return mapPage();
    }

    // «−» or «+» of the count box clicked with the mouse. GTK draws them at
    // the box's right end, about as wide as the box is high each, «+» last.
    enum class Step { less, more };
    void clickCount(Step step) {
        wxSpinCtrl* box = mapPage()->quantitySpin();
        const wxSize size = box->GetSize();
        const int fromRight = step == Step::more ? size.y / 2 : size.y * 3 / 2;
        wx::testing::clickWithMouse(box, wxPoint(size.x - fromRight, size.y / 2));
    }

    std::shared_ptr<cutting::SheetScheme> storedFormat() { return this->storedStock()->sheetBatch->sheetScheme; }
};

TYPED_TEST_SUITE(MapPageAfterRecordDialogTest, Backends, BackendNames);

// The format corrected in its stock dialog (code and length, OK), then on the
// map «−» of the count box and the undo tool, then Ctrl+S: the correction
// stays stored and the order's map holds it, with its count back at 2.
TYPED_TEST(MapPageAfterRecordDialogTest, AFormatCorrectedInItsDialogStaysStoredAfterAMapEditItsUndoAndASave) {
    ToolkitQuestions sink;
    const DialogAnswer<SheetBalanceEditDialog> ok([](SheetBalanceEditDialog& dialog) {
        auto* length = windowsOf<dpm::DoubleControl>(&dialog).at(0);
        focusAndYield(length);
        pressKey('A', wxMOD_CONTROL);
        typeText("2790");
        auto* code = windowsOf<dpm::TextValueControl>(&dialog).at(0);
        focusAndYield(code);
        pressKey('A', wxMOD_CONTROL);
        typeText("L2800B");
        pressKey(WXK_RETURN);
    });
    this->openStockRecord();
    ASSERT_EQ(ok.answered, 1);
    ASSERT_EQ(this->storedFormat()->label, L"L2800B");
    ASSERT_NEAR(this->storedFormat()->getWidth(), 2.79, 1e-9);

    OrderTaskPanel* map = this->openMap();
    ASSERT_NE(map, nullptr);
    this->clickCount(TestFixture::Step::less);
    EXPECT_EQ(this->mapQuantity(), 1);
    wx::testing::clickTool(dynamic_cast<wxToolBar*>(map->FindWindow(cutmap::patternsBar)), cutmap::undo);
    EXPECT_EQ(this->mapQuantity(), 2);
    EXPECT_EQ(map->quantitySpin()->GetTextValue(), L"2");
    pressKey('S', wxMOD_CONTROL);

    EXPECT_TRUE(sink.boxes.empty()) << tools::toNarrow(sink.boxes[0]);
    const auto stored = this->storedFormat();
    EXPECT_EQ(stored->label, L"L2800B");
    EXPECT_NEAR(stored->getWidth(), 2.79, 1e-9);
    const auto held = this->task()->patterns.at(0).pattern->sheetScheme;
    EXPECT_EQ(held->label, L"L2800B");
    EXPECT_NEAR(held->getWidth(), 2.79, 1e-9);
}

// The machine's left trim corrected from 15 to 25 mm through the stock
// dialog's «Станок» «...», «Открыть для редактирования» and OK, the chooser
// closed and the stock dialog ended with «Отменить»: memory keeps 25 mm, and
// the map cut anew (Ctrl+Delete, Space) and saved (Ctrl+S) is trimmed 25 mm.
TYPED_TEST(MapPageAfterRecordDialogTest, AMachineStoredFromTheStockDialogsChooserSurvivesItsCancel) {
    const auto machine = this->stock->sheetBatch->sheetScheme->cutPolicy->tool;
    machine->trimOperation->leftEdgeWidth = 0.015;
    saveRecord<cutting::ToolClass>(this->shell->data(), machine);
    ToolkitQuestions sink;
    const DialogAnswer<ToolEditDialog> trim([](ToolEditDialog& dialog) {
        const auto sizes = windowsOf<dpm::DoubleControl>(&dialog);
        auto* left = sizes.at(sizes.size() - 4);  // «Слева», the first of the four trims
        focusAndYield(left);
        pressKey('A', wxMOD_CONTROL);
        typeText("25");
        pressKey(WXK_RETURN);
    });
    const DialogAnswer<dpm::LookupChooserDialog> chooser([](dpm::LookupChooserDialog& dialog) {
        auto* machines = windowsOf<ToolsPanel>(&dialog).at(0);
        EXPECT_EQ(machines->getGrid()->GetCellValue(machines->getGrid()->GetGridCursorRow(), 0),
                  wxString(L"Раскроечный"));
        wx::testing::clickTool(machines->getToolbar(), catalogue::openRecord);
        wx::testing::clickWithMouse(dialog.FindWindow(wxID_CANCEL));
    });
    const DialogAnswer<SheetBalanceEditDialog> cancel([&chooser](SheetBalanceEditDialog& dialog) {
        wx::testing::clickWithMouse(windowsOf<dpm::LookupControl>(&dialog).at(1)->button());  // «Станок»
        ASSERT_TRUE(wx::testing::waitUntil(
            [&chooser] { return chooser.answered == 1 && !shownModal<dpm::LookupChooserDialog>(); }));
        wx::testing::clickWithMouse(dialog.FindWindow(wxID_CANCEL));
    });
    this->openStockRecord();
    ASSERT_EQ(cancel.answered, 1);
    ASSERT_EQ(chooser.answered, 1);
    ASSERT_EQ(trim.answered, 1);
    EXPECT_NEAR(this->storedFormat()->cutPolicy->tool->trimOperation->leftEdgeWidth, 0.025, 1e-9);
    EXPECT_NEAR(machine->trimOperation->leftEdgeWidth, 0.025, 1e-9);

    OrderTaskPanel* map = this->openMap();
    ASSERT_NE(map, nullptr);
    focusAndYield(map->patternWindow());
    pressKey(WXK_DELETE, wxMOD_CONTROL);
    ASSERT_TRUE(this->task()->patterns.empty());
    pressKey(WXK_SPACE);
    ASSERT_TRUE(wx::testing::waitUntil([this] { return !this->task()->patterns.empty(); }));
    for (const auto& batch : this->task()->patterns)
        EXPECT_NEAR(batch.pattern->trimOperation->leftEdgeWidth, 0.025, 1e-9);
    pressKey('S', wxMOD_CONTROL);

    EXPECT_TRUE(sink.boxes.empty()) << tools::toNarrow(sink.boxes[0]);
    const auto stored = loadFreshOn<pvn::OrderClass>(*this->connection, this->orderKey);
    ASSERT_EQ(stored->tasks.size(), 1u);
    const auto& patterns = stored->tasks.begin()->second->patterns;
    ASSERT_FALSE(patterns.empty());
    for (const auto& batch : patterns) EXPECT_NEAR(batch.pattern->trimOperation->leftEdgeWidth, 0.025, 1e-9);
}

// Without the dialog, after it ended with «Отменить» and after OK with
// nothing typed, the map page offers the 1 sheet left (3 less the 2 its map
// uses), and «+» of the count box raises 2 to 3 and no further.
TYPED_TEST(MapPageAfterRecordDialogTest, TheMapCountsTheStockAlikeWhetherOrNotTheStockDialogWasOpened) {
    const struct Path {
        const char* what;
        wxWindowID button;  // that ends the dialog; wxID_NONE: not opened
    } paths[] = {{"without the dialog", wxID_NONE}, {"«Отменить»", wxID_CANCEL}, {"OK", wxID_OK}};
    for (const Path& path : paths) {
        SCOPED_TRACE(path.what);
        ToolkitQuestions sink;
        if (path.button != wxID_NONE) {
            const DialogAnswer<SheetBalanceEditDialog> end([&path](SheetBalanceEditDialog& dialog) {
                wx::testing::clickWithMouse(dialog.FindWindow(path.button));
            });
            this->openStockRecord();
            ASSERT_EQ(end.answered, 1);
        }
        OrderTaskPanel* map = this->openMap();
        ASSERT_NE(map, nullptr);
        ASSERT_EQ(map->sheetChoice()->GetCount(), 2u);
        EXPECT_EQ(map->sheetChoice()->GetString(1), wxString(L"2800x2070 - 1 шт. (Раскроечный)"));
        for (int press = 0; press < 2; ++press) {
            this->clickCount(TestFixture::Step::more);
            EXPECT_EQ(this->mapQuantity(), 3) << "after «+» " << press + 1 << " times";
            EXPECT_EQ(map->quantitySpin()->GetTextValue(), L"3");
        }
        this->clickCount(TestFixture::Step::less);  // back to 2 for the next path
        EXPECT_EQ(this->mapQuantity(), 2);
        EXPECT_TRUE(sink.boxes.empty()) << tools::toNarrow(sink.boxes[0]);
    }
}

// The other desktop renames the order's material; this one opens the order
// again (Ctrl+O, «Сохранить текущий заказ?» Нет, the journal's row with
// Enter): the selector's task item and the map page's title show the stored
// name.
TYPED_TEST(MapPageAfterRecordDialogTest, AnOrderOpenedAgainShowsTheMaterialNameStoredByAnotherDesktop) {
    this->renameBoardElsewhere(L"ЛДСП Бук Пастель");
    ToolkitQuestions sink;
    const DialogAnswer<wx::QuestionBox> no([](wx::QuestionBox&) { wxUIActionSimulator().Char(WXK_ESCAPE); });
    const DialogAnswer<OrdersDialog> journal([this](OrdersDialog& dialog) {
        const auto codes = columnTexts(dialog.grid(), 0);
        for (std::size_t row = 0; row < codes.size(); ++row)
            if (codes[row] == L"A-1") dialog.grid()->SetGridCursor(static_cast<int>(row), 0);
        EXPECT_EQ(dialog.getSelectedOrderId(), this->orderKey);
        focusAndYield(dialog.grid()->GetGridWindow());
        wxUIActionSimulator().Char(WXK_RETURN);
    });
    focusAndYield(this->frame->selector());
    pressKey('O', wxMOD_CONTROL);
    wx::testing::settle();
    wx::testing::yieldFor(200);
    EXPECT_EQ(no.answered, 1);
    EXPECT_EQ(journal.answered, 1);
    EXPECT_EQ(sink.asked, std::vector<std::wstring>{L"Сохранить текущий заказ?"});
    EXPECT_TRUE(sink.boxes.empty()) << tools::toNarrow(sink.boxes[0]);
    ASSERT_EQ(this->shell->getCurrentOrder()->getId(), this->orderKey);

    this->frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    wx::FlatButton* item = selectorButton(this->frame, this->taskItem());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetLabel(), wxString(L"ЛДСП Бук Пастель"));
    ASSERT_NE(this->openMap(), nullptr);
    EXPECT_TRUE(this->frame->GetTitle().Contains(wxString(taskPageTitle(L"ЛДСП Бук Пастель"))))
        << this->frame->GetTitle();
}

// The map page after the stock dialog ended with «Отменить»: «Лист:» offers
// the 1 sheet left.
TYPED_TEST(MapPageAfterRecordDialogTest, ScreenshotMapPageAfterACancelledStockDialog) {
    if (!wx::testing::screenshotsRequested()) GTEST_SKIP() << "no QZ_SCREENSHOT_DIR";
    if (!std::is_same_v<TypeParam, SqliteBackend>) GTEST_SKIP() << "one shot, on SQLite";
    const DialogAnswer<SheetBalanceEditDialog> cancel([](SheetBalanceEditDialog& dialog) {
        wx::testing::clickWithMouse(dialog.FindWindow(wxID_CANCEL));
    });
    this->openStockRecord();
    ASSERT_EQ(cancel.answered, 1);
    OrderTaskPanel* map = this->openMap();
    ASSERT_NE(map, nullptr);
    map->sheetChoice()->SetSelection(1);  // the choice shows what it offers
    EXPECT_TRUE(wx::testing::saveScreenshot(this->frame, "map_page_after_record_dialog"));
}

}  // namespace
}  // namespace qz::Tavrin::testing
