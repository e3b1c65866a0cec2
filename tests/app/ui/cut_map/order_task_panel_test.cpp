// The cut-map page through the main frame on a SQLite database: keys, a real
// cut, hand edits with undo and redo, parts picked up from the parts list,
// the read-only page, and runs that end only with their worker.
#include "app/ui/cut_map/order_task_panel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "app/core/shell/command_rules.h"
#include "app/ui/cut_map/cut_map_page_fixture.h"
#include "app/ui/pattern_view/view_fit.h"
#include "dpm/data_grid.h"
#include "support/window_manager.h"

namespace qz::Tavrin::testing {
namespace {

using namespace std::chrono_literals;
using wx::testing::yieldFor;

std::wstring labelOf(wxStaticText* label) { return label->GetLabel().ToStdWstring(); }

// A stub optimiser: one pattern of n sides in a row per call.
pvn::CuttingOptimizer rowOfSides(int n, std::atomic<int>* calls = nullptr) {
    return [n, calls](const std::shared_ptr<cutting::Task>& parts, const pvn::SheetBatches& sheets,
                      tools::ProcessMonitor&) {
        if (calls) ++*calls;
        auto pattern = std::make_shared<cutting::Pattern>(sheets.at(0)->sheetScheme);
        pattern->rootNode->applyOperation(pattern->tool->hsOperation, parts->parts.at(0)->partScheme->part(), n);
        return std::vector<cutting::PatternBatch>{{pattern, 1}};
    };
}

TEST_F(CutMapPageTest, AnEmptyTaskShowsItsPageWithoutAPattern) {
    ASSERT_TRUE(openPage());
    EXPECT_EQ(frame->GetTitle(), L"Tavrin Pro - [З-7] - Карты - [ЛДСП Бук 16 мм]");
    EXPECT_EQ(labelOf(page->patternNumberLabel()), L"#");
    EXPECT_EQ(page->quantitySpin()->GetTextValue(), L"");
    EXPECT_EQ(page->partRows().size(), 3u);
    ASSERT_EQ(page->sheetChoice()->GetCount(), 2u);
    EXPECT_EQ(page->sheetChoice()->GetString(1), L"2800x2070 - 10 шт. (Раскроечный)");
    EXPECT_TRUE(page->canCut());
    EXPECT_EQ(page->patternWindow()->GetSize(), wxSize(0, 0));
}

TEST_F(CutMapPageTest, KeysMoveZoomAndCutWithTheRealOptimiser) {
    ASSERT_TRUE(openPage());
    wx::testing::focusAndYield(page->patternWindow());
    wxUIActionSimulator keys;
    keys.Char(WXK_SPACE);  // a real cut of the twelve parts
    ASSERT_TRUE(waitUntil([&] { return !task()->patterns.empty(); }, 20000));
    ASSERT_TRUE(waitUntil([&] { return labelOf(page->patternNumberLabel()) == L"#1"; }));
    EXPECT_TRUE(task()->partsBalance(false).empty());
    const std::size_t cut = task()->patterns.size();

    keys.Char(WXK_INSERT);  // one more pattern, so that there is a second one
    ASSERT_TRUE(waitUntil([&] { return task()->patterns.size() == cut + 1; }));
    page->model().selectPattern(0);
    page->refreshView();
    keys.Char(WXK_RIGHT);
    EXPECT_TRUE(waitUntil([&] { return labelOf(page->patternNumberLabel()) == L"#2"; }));
    keys.Char('=', wxMOD_SHIFT);  // "+" as it is typed
    EXPECT_TRUE(waitUntil([&] { return page->model().zoom() == 2; }));
    keys.Char(WXK_NUMPAD_ADD);
    EXPECT_TRUE(waitUntil([&] { return page->model().zoom() == 3; }));
    keys.Char('-');
    EXPECT_TRUE(waitUntil([&] { return page->model().zoom() == 2; }));

    // With the parts list focused, the keys that it does not need still reach the page.
    wx::testing::focusAndYield(page->partsGrid());
    keys.Char(WXK_DELETE);
    EXPECT_TRUE(waitUntil([&] { return task()->patterns.size() == cut; }));
    keys.Char(WXK_INSERT);
    EXPECT_TRUE(waitUntil([&] { return task()->patterns.size() == cut + 1; }));
    keys.Char(WXK_NUMPAD_ADD);
    EXPECT_TRUE(waitUntil([&] { return page->model().zoom() == 3; }));
    EXPECT_GT(page->patternWindow()->GetSize().x, page->patternContainer()->GetSize().x);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(CutMapPageTest, AHandEditIsUndoneAndRedone) {
    ASSERT_TRUE(openPage());
    page->setOptimizer(rowOfSides(3));
    command(cutmap::cutTask);
    ASSERT_EQ(task()->patterns.size(), 1u);
    const auto pattern = page->currentPattern();
    const double area = pattern->partsArea();
    ASSERT_GT(area, 0);
    yieldFor(50);

    // Take the row of sides out and drop it beside the pattern.
    PatternView& view = page->patternView();
    const wxRect part = view.partViews.at(0).rect;
    const auto mouse = [&](wxEventType type, const wxPoint& point) {
        wxMouseEvent event(type);
        event.m_x = point.x;
        event.m_y = point.y;
        event.SetEventObject(page->patternWindow());
        page->patternWindow()->GetEventHandler()->ProcessEvent(event);
    };
    mouse(wxEVT_LEFT_DOWN, part.GetPosition() + wxPoint(5, 5));
    mouse(wxEVT_LEFT_UP, wxPoint(2, 2));
    EXPECT_EQ(pattern->partsArea(), 0);
    EXPECT_EQ(page->partRows().at(0).quantity, 6);  // the parts list follows at the edit's end

    command(cutmap::undo);
    EXPECT_EQ(page->currentPattern(), pattern);  // restored in place: the view shows it
    EXPECT_DOUBLE_EQ(pattern->partsArea(), area);
    EXPECT_EQ(page->partRows().at(0).quantity, 3);
    command(cutmap::redo);
    EXPECT_EQ(pattern->partsArea(), 0);
    command(cutmap::undo);
    EXPECT_DOUBLE_EQ(pattern->partsArea(), area);
    // A cut of a task without patterns took no snapshot: nothing further back.
    EXPECT_FALSE(page->model().history().canUndo());
    command(cutmap::undo);
    EXPECT_EQ(task()->patterns.size(), 1u);
}

TEST_F(CutMapPageTest, APartPickedUpFromTheListIsPlacedTurnedWithShiftOrCtrl) {
    struct Case {
        const char* name;
        int modifier;  // a key held during the click, or 0
        bool turned;
    };
    const Case cases[] = {{"plain", 0, false}, {"Shift", WXK_SHIFT, true}, {"Ctrl", WXK_CONTROL, true}};
    ASSERT_TRUE(openPage());
    command(cutmap::addPattern);  // an empty sheet to place on
    ASSERT_TRUE(page->currentPattern());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        command(cutmap::deleteAllPatterns);
        command(cutmap::addPattern);
        yieldFor(100);
        dpm::DataGrid* grid = page->partsGrid();
        ASSERT_EQ(page->partRows().at(0).partScheme->getName(), L"Боковина");
        const wxRect cell = grid->CellToRect(0, 0);
        const wxPoint cellCentre = cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2);

        wx::testing::focusAndYield(grid);
        wxUIActionSimulator simulator;
        if (c.modifier) simulator.KeyDown(c.modifier);
        wx::testing::pressMouseOn(grid->GetGridWindow(), cellCentre);
        ASSERT_TRUE(waitUntil([&] { return page->patternView().isEditing(); }));
        if (c.modifier) simulator.KeyUp(c.modifier);
        const auto& candidates = page->patternView().controller->candidates;
        ASSERT_FALSE(candidates.empty());
        EXPECT_EQ(candidates.front()->operation->part->rotated, c.turned);

        // Drop it on the last place offered, in the triangle of its cut type.
        const auto& place = page->patternView().controller->views.back();
        ASSERT_EQ(place.mode, VirtualPatternController::partMode);
        wx::testing::releaseMouseAt(page->patternWindow()->ClientToScreen(pointOf(place)));
        ASSERT_TRUE(waitUntil([&] { return !page->patternView().isEditing(); }));
        EXPECT_FALSE(page->currentPattern()->rootNode->isLeaf());
        EXPECT_EQ(page->currentPattern()->rootNode->operation->part->rotated, c.turned);
        EXPECT_LT(page->partRows().at(0).quantity, 6);
    }
}

// As a user drags under a window manager: press on the list's row, move
// over the pattern, release over a place; one undo takes the part back.
TEST_F(CutMapPageTest, APartDraggedFromTheListWithTheMouseIsPlacedAndUndoneOnce) {
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    ASSERT_TRUE(openPage());
    command(cutmap::addPattern);
    frame->Raise();
    yieldFor(100);
    const auto pattern = page->currentPattern();
    ASSERT_TRUE(pattern && pattern->rootNode->isLeaf());
    dpm::DataGrid* grid = page->partsGrid();
    const wxRect cell = grid->CellToRect(0, 0);
    wx::testing::pressMouseOn(grid->GetGridWindow(),
                              cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
    ASSERT_TRUE(waitUntil([&] { return page->patternView().isEditing(); }));
    const auto& place = page->patternView().controller->views.back();
    wx::testing::movePointer(page->patternWindow()->ClientToScreen(pointOf(place)));
    EXPECT_TRUE(page->patternView().isEditing());  // the candidates stay while the button is held
    wx::testing::releaseMouseAt(wxGetMousePosition());
    ASSERT_TRUE(waitUntil([&] { return !page->patternView().isEditing(); }));
    EXPECT_FALSE(pattern->rootNode->isLeaf());
    EXPECT_LT(page->partRows().at(0).quantity, 6);

    command(cutmap::undo);
    EXPECT_TRUE(page->currentPattern()->rootNode->isLeaf());
    EXPECT_EQ(page->partRows().at(0).quantity, 6);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(CutMapPageTest, OnAReadOnlyPageAClickInTheListOnlyMovesTheCursor) {
    order->rebuildTasks();
    task()->patterns.emplace_back(std::make_shared<cutting::Pattern>(format), 1);
    order->setState(pvn::inProduction);
    ASSERT_TRUE(openPage());
    EXPECT_TRUE(page->model().isReadOnly());
    EXPECT_FALSE(page->patternWindow()->IsEnabled());
    dpm::DataGrid* grid = page->partsGrid();
    const wxRect cell = grid->CellToRect(2, 1);
    wx::testing::focusAndYield(grid);
    wx::testing::clickWithMouse(grid->GetGridWindow(), cell.GetPosition() + wxPoint(4, 4));
    EXPECT_TRUE(waitUntil([&] { return grid->GetGridCursorRow() == 2; }));
    EXPECT_EQ(grid->GetGridCursorCol(), 1);
    EXPECT_FALSE(page->patternView().isEditing());
    EXPECT_FALSE(page->canCut());
    command(cutmap::addPattern);
    EXPECT_EQ(task()->patterns.size(), 1u);
}

TEST_F(CutMapPageTest, ACopyThatDoesNotFitTheOtherFormatIsRefusedWithABox) {
    auto small = cutting::testing::format(tool, 1.0, 0.5);
    auto stock = std::make_shared<pvn::SheetBalance>();
    stock->material = board;
    stock->sheetBatch = std::make_shared<cutting::SheetBatchScheme>(small, 4);
    store<pvn::SheetBalanceClass>(stock);
    ASSERT_TRUE(openPage());
    page->setOptimizer(rowOfSides(3));  // 1808 mm of sides: wider than the small sheet
    command(cutmap::cutTask);
    const auto shown = page->currentPattern();
    ASSERT_EQ(page->sheetChoice()->GetCount(), 3u);
    const int smallItem = page->sheetChoice()->GetString(1).StartsWith(L"1000x500") ? 1 : 2;
    page->sheetChoice()->SetSelection(smallItem);
    wxCommandEvent choice(wxEVT_CHOICE, cutmap::sheetChoice);
    choice.SetInt(smallItem);
    page->sheetChoice()->GetEventHandler()->ProcessEvent(choice);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].title, L"Ошибка");
    EXPECT_EQ(messages.messages[0].text, L"Невозможно скопировать карту на этот формат");
    EXPECT_EQ(page->currentPattern(), shown);
    EXPECT_FALSE(page->model().history().canUndo());
    EXPECT_EQ(page->sheetChoice()->GetSelection(), 0);
}

TEST_F(CutMapPageTest, ResizingThePageRefitsThePattern) {
    const ScopedViewFlag autoscale(L"windowAutoscale");
    ASSERT_TRUE(openPage());
    command(cutmap::addPattern);
    const auto fitted = [&] {
        const auto sheet = page->currentPattern()->trimmedSheet();
        const wxSize container = page->patternContainer()->GetSize();
        return page->patternWindow()->GetSize() ==
               fitPatternView(container, sheet->width, sheet->height, 1, true).size;
    };
    ASSERT_TRUE(fitted());
    const wxSize before = page->patternWindow()->GetSize();
    frame->SetSize(700, 900);  // a tall page: the sheet stretches down
    ASSERT_TRUE(waitUntil([&] { return page->patternWindow()->GetSize() != before; }));
    EXPECT_TRUE(fitted());
    // Stretched down by the whole ratio of the two scales, no longer in proportion.
    const wxSize after = page->patternWindow()->GetSize();
    EXPECT_GT(after.y * 2780, after.x * 2050 * 3 / 2);
}

TEST_F(CutMapPageTest, ThePatternMenuListsEveryPatternAndSelectsOne) {
    ASSERT_TRUE(openPage());
    for (int i = 0; i < 3; ++i) command(cutmap::addPattern);
    // The menu pops up modally: Escape closes it once it is shown.
    wxTheApp->CallAfter([] {
        wx::testing::yieldFor(200);
        wxUIActionSimulator().Char(WXK_ESCAPE);
    });
    page->showPatternMenu(wxPoint(400, 60));
    wxMenu* menu = page->patternMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetMenuItemCount(), 3u);
    const int first = page->firstPatternMenuId();
    EXPECT_TRUE(first < 0);  // reserved ids: no command of the program has them
    EXPECT_EQ(menu->GetLabelText(first), L"#1 - 2800x2070 - 1 шт.");
    EXPECT_TRUE(menu->IsChecked(first + 2));  // the shown one, the last added
    wxCommandEvent pick(wxEVT_MENU, first + 1);
    page->GetEventHandler()->ProcessEvent(pick);
    EXPECT_EQ(labelOf(page->patternNumberLabel()), L"#2");
}

// Runs of the page's cut; the worker alone is also tested under ThreadSanitizer (task_cut_test.cpp).
class CutMapPageRunTest : public CutMapPageTest {};

TEST_F(CutMapPageRunTest, ASlowWorkerIsWaitedForWithTheFrameFlagSet) {
    ASSERT_TRUE(openPage());
    std::atomic<bool> flagSeen{false};
    std::atomic<bool> finished{false};
    auto sides = rowOfSides(3);
    // No progress step connected: only the worker's end ends the run.
    page->setOptimizer([&, sides](const std::shared_ptr<cutting::Task>& parts, const pvn::SheetBatches& sheets,
                                  tools::ProcessMonitor& monitor) {
        std::this_thread::sleep_for(400ms);
        auto result = sides(parts, sheets, monitor);
        finished = true;
        return result;
    });
    wxTheApp->CallAfter([&] { flagSeen = frame->runInProgress(); });
    command(cutmap::cutTask);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(flagSeen);
    EXPECT_FALSE(frame->runInProgress());
    ASSERT_EQ(task()->patterns.size(), 1u);
    EXPECT_EQ(labelOf(page->patternNumberLabel()), L"#1");
    EXPECT_EQ(frame->GetTitle(), L"Tavrin Pro - [З-7] - Карты - [ЛДСП Бук 16 мм]");

    // A second cut takes the first one's patterns off the stock it offers,
    // and one undo takes the whole cut back.
    pvn::SheetBatches offered;
    page->setOptimizer([&, sides](const std::shared_ptr<cutting::Task>& parts, const pvn::SheetBatches& sheets,
                                  tools::ProcessMonitor& monitor) {
        offered = sheets;
        return sides(parts, sheets, monitor);
    });
    command(cutmap::cutTask);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0]->quantity, 9);
    EXPECT_EQ(task()->patterns.size(), 2u);
    command(cutmap::undo);
    EXPECT_EQ(task()->patterns.size(), 1u);
}

TEST_F(CutMapPageRunTest, AWorkerErrorIsShownAfterTheRunAndKeepsThePatterns) {
    ASSERT_TRUE(openPage());
    command(cutmap::addPattern);
    page->setOptimizer([](auto&&...) -> std::vector<cutting::PatternBatch> {
        throw std::runtime_error("Сбой оптимизатора");
    });
    command(cutmap::cutTask);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].title, L"Ошибка");
    EXPECT_EQ(messages.messages[0].text, L"Сбой оптимизатора");
    EXPECT_EQ(task()->patterns.size(), 1u);
}

TEST_F(CutMapPageRunTest, ACutCommandWhileTheCutIsDisabledDoesNothing) {
    ASSERT_TRUE(openPage());
    std::atomic<int> calls{0};
    page->setOptimizer(rowOfSides(3, &calls));
    frame->setRunInProgress(true);  // another run goes on
    command(cutmap::cutTask);
    frame->setRunInProgress(false);
    EXPECT_EQ(calls, 0);

    page->setOptimizer({});
    command(cutmap::cutTask);  // the real optimiser places every part
    ASSERT_TRUE(task()->partsBalance(false).empty());
    page->setOptimizer(rowOfSides(3, &calls));
    EXPECT_FALSE(page->canCut());
    wxCommandEvent forwarded(wxEVT_MENU, commands::cutCurrentTask);
    frame->GetEventHandler()->ProcessEvent(forwarded);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace qz::Tavrin::testing
