#pragma once
// The cut-map page opened from the main frame's task item, on a SQLite
// database holding a machine, a board and ten sheets of it: the order of a
// cabinet (sides, shelves, doors) on that board.
#include <gtest/gtest.h>

#include "app/core/cut_map/cut_map_ids.h"
#include "app/ui/cut_map/order_task_panel.h"
#include "app/ui/pattern_view/pattern_view_fixture.h"
#include "app/ui/shell/shell_fixture.h"
#include "cutting/fixtures.h"

namespace qz::Tavrin::testing {

class CutMapPageTest : public ShellTest {
protected:
    void addPages(PageMakers& makers) override { addCutMapPage(makers, *shell); }

    void SetUp() override {
        ShellTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        tool->name = L"Раскроечный";
        store<cutting::ToolClass>(tool);
        store<pvn::MaterialClass>(board);
        auto stock = std::make_shared<pvn::SheetBalance>();
        stock->material = board;
        stock->sheetBatch = std::make_shared<cutting::SheetBatchScheme>(format, 10);
        store<pvn::SheetBalanceClass>(stock);

        order = shell->getCurrentOrder();
        order->label = L"З-7";
        addPart(L"Б-1", L"Боковина", 0.6, 0.4, 6, true);
        addPart(L"П-2", L"Полка", 0.764, 0.3, 4, false);
        addPart(L"Д-3", L"Дверь", 0.396, 0.6, 2, true);
        frame->SetSize(1100, 760);
    }

    void TearDown() override {
        page = nullptr;
        ShellTest::TearDown();
    }

    void addPart(const wchar_t* code, const wchar_t* name, double width, double height, int count,
                 bool rotable) {
        order->parts.emplace_back(cutting::makePartScheme(code, name, rotable, width, height), count);
        order->parts.back().setMaterial(board);
    }

    // Opens the board's page through the frame's task item.
    OrderTaskPanel* openPage() {
        frame->updateTaskItems();
        const auto items = frame->taskItems().items();
        EXPECT_EQ(items.size(), 1u);
        if (items.empty()) return nullptr;
        frame->showPage(items.front().id);
        page = dynamic_cast<OrderTaskPanel*>(frame->page());
        EXPECT_NE(page, nullptr);
        wx::testing::yieldFor(100);
        return page;
    }

    std::shared_ptr<pvn::OrderTask> task() const { return order->tasks.at(board); }

    void command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(page);
        page->GetEventHandler()->ProcessEvent(event);
    }

    template <class C>
    void store(std::shared_ptr<typename C::Type> object) {
        saveRecord<C>(shell->data(), std::move(object));
    }

    std::shared_ptr<cutting::Tool> tool = cutting::testing::machine(0.004, 0.015);
    std::shared_ptr<cutting::SheetScheme> format = cutting::testing::format(tool, 2.8, 2.07, 0.01);
    std::shared_ptr<pvn::Material> board = pvn::testing::material(L"ЛДСП Бук 16 мм");
    std::shared_ptr<pvn::Order> order;
    OrderTaskPanel* page = nullptr;
};

}  // namespace qz::Tavrin::testing
