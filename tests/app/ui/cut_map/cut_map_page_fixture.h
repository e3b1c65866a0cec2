/*
 * Builds the state the page tests start from and gives them short ways to drive the page. SetUp
 * stores the catalogue records and fills the shell's current order; openPage then brings up the
 * page, and command and task act on that page and that order. Tests may add parts between SetUp
 * and openPage.
 */
#pragma once
// The cut-map page opened from the main frame's task item, on a database of
// a backend (SQLite for CutMapPageTest) holding a machine, a board and ten
// sheets of it: the order of a cabinet (sides, shelves, doors) on that board.
#include <gtest/gtest.h>

#include "app/core/cut_map/cut_map_ids.h"
#include "app/ui/cut_map/order_task_panel.h"
#include "app/ui/pattern_view/pattern_view_fixture.h"
#include "app/ui/shell/shell_fixture.h"
#include "cutting/fixtures.h"

namespace qz::Tavrin::testing {

template <class Backend>
class BasicCutMapPageTest : public BasicShellTest<Backend> {
protected:
    void addPages(PageMakers& makers) override { addCutMapPage(makers, *this->shell); }

    void SetUp() override {
        BasicShellTest<Backend>::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before the shell is used.
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        tool->name = L"Раскроечный";
        // Machine and board go in before the stock, which refers to the board directly and to the
        // machine through its format.
        store<cutting::ToolClass>(tool);
        store<pvn::MaterialClass>(board);
        auto stock = std::make_shared<pvn::SheetBalance>();
        stock->material = board;
        stock->sheetBatch = std::make_shared<cutting::SheetBatchScheme>(format, 10);
        store<pvn::SheetBalanceClass>(stock);

        order = this->shell->getCurrentOrder();
        order->label = L"З-7";
        // The twelve pieces cover about 2.83 square metres, less than half of one 2.8 by 2.07
        // sheet (5.8).
        addPart(L"Б-1", L"Боковина", 0.6, 0.4, 6, true);
        addPart(L"П-2", L"Полка", 0.764, 0.3, 4, false);
        addPart(L"Д-3", L"Дверь", 0.396, 0.6, 2, true);
        this->frame->SetSize(1100, 760);
    }

    void TearDown() override {
        // Cleared first, since the base teardown follows and this pointer does not own the page.
        page = nullptr;
        BasicShellTest<Backend>::TearDown();
    }

    void addPart(const wchar_t* code, const wchar_t* name, double width, double height, int count,
                 bool rotable) {
        order->parts.emplace_back(cutting::makePartScheme(code, name, rotable, width, height), count);
        order->parts.back().setMaterial(board);
    }

    // Opens the board's page through the frame's task item.
    OrderTaskPanel* openPage() {
        this->frame->updateTaskItems();
        // All parts share one board, hence one item. EXPECT is used because ASSERT cannot return
        // from a non-void function; callers check for null.
        const auto items = this->frame->taskItems().items();
        EXPECT_EQ(items.size(), 1u);
        if (items.empty()) return nullptr;
        this->frame->showPage(items.front().id);
        page = dynamic_cast<OrderTaskPanel*>(this->frame->page());
        EXPECT_NE(page, nullptr);
        wx::testing::yieldFor(100);
        return page;
    }

    std::shared_ptr<pvn::OrderTask> task() const { return order->tasks.at(board); }

    void command(int id) {
        // Needs openPage first. ProcessEvent runs the handler before returning, so results can be
        // checked at once.
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(page);
        page->GetEventHandler()->ProcessEvent(event);
    }

    template <class C>
    void store(std::shared_ptr<typename C::Type> object) {
        saveRecord<C>(this->shell->data(), std::move(object));
    }

    std::shared_ptr<cutting::Tool> tool = cutting::testing::machine(0.004, 0.015);
    // Declared after tool, because members are initialised in order and this one uses it.
    std::shared_ptr<cutting::SheetScheme> format = cutting::testing::format(tool, 2.8, 2.07, 0.01);
    std::shared_ptr<pvn::Material> board = pvn::testing::material(L"ЛДСП Бук 16 мм");
    std::shared_ptr<pvn::Order> order;
    OrderTaskPanel* page = nullptr;
};

using CutMapPageTest = BasicCutMapPageTest<SqliteBackend>;

}  // namespace qz::Tavrin::testing
