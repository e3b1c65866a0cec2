/*
 * Checks the cut-map page's model by calling it directly, with no page around it. The tests put
 * patterns into the fixture's shared task or let the model add them, then compare the model's
 * texts, flags and results with the task itself, since both work on the same object. Free sheets
 * are the stock less what the task's patterns use, and that number drives the sheet choice, the
 * repeat limit and copying. After changing a quantity, tests that go on to use the sheet choice or
 * limits call refreshSheetFormats() first. The last test hands the free stock to cutShownTask with
 * a stub optimiser.
 */
#include "app/core/cut_map/cut_map_model.h"

#include <gtest/gtest.h>

#include "app/core/cut_map/cut_map_fixtures.h"
#include "app/core/cut_map/cut_map_ids.h"
#include "app/core/cut_map/task_cut.h"
#include "tools/process_monitor.h"

namespace qz::Tavrin {
namespace {

using testing::CutMapFixture;

// googletest makes a new object for each test, so each starts from its own task with ten P ordered
// and no pattern.
class CutMapModelTest : public ::testing::Test, protected CutMapFixture {
protected:
    // Two batches: 4 P on A twice (50 %), 2 P on B once (50 %); A 10 and B 3 in stock.
    std::unique_ptr<CutMapModel> twoBatches(bool readOnly = false) {
        // 4 x 2 + 2 x 1 = 10 parts, exactly the order, so a model on these batches has nothing
        // left to cut.
        task->patterns.emplace_back(row(a, 4), 2);
        task->patterns.emplace_back(row(b, 2), 1);
        return std::make_unique<CutMapModel>(task, readOnly, pvn::SheetBatches{stock(a, 10), stock(b, 3)},
                                             nullptr);
    }
};

// With no pattern shown the texts keep their sign but lose the number, and moving or deleting
// reports false. Adding stays enabled, as it needs no current pattern.
TEST_F(CutMapModelTest, AnEmptyTaskShowsNoPattern) {
    CutMapModel model(task, false, {stock(a, 3)}, nullptr);
    EXPECT_FALSE(model.hasCurrentPattern());
    EXPECT_EQ(model.patternNumberText(), L"#");
    EXPECT_EQ(model.yieldText(), L"%");
    EXPECT_EQ(model.quantityText(), L"");
    EXPECT_EQ(model.patternsCountText(), L"0");
    EXPECT_EQ(model.sheetsCountText(), L"0");
    EXPECT_EQ(model.yieldTotalText(), L"0.0 (0.0)");
    // The first entry stands for the shown pattern's own sheet, so it is there but empty.
    EXPECT_EQ(model.sheetChoiceItems().front(), L"");
    EXPECT_TRUE(model.patternMenuItems().empty());
    EXPECT_FALSE(model.nextPattern());
    EXPECT_FALSE(model.previousPattern());
    EXPECT_FALSE(model.deletePattern());
    EXPECT_FALSE(model.isEnabled(cutmap::nextPattern));
    EXPECT_FALSE(model.isEnabled(cutmap::zoomIn));
    EXPECT_TRUE(model.isEnabled(cutmap::addPattern));
    EXPECT_TRUE(model.canCut());  // ten parts to place, three sheets free
}

TEST_F(CutMapModelTest, StatisticsAndTextsOfTwoBatches) {
    auto model = twoBatches();
    EXPECT_EQ(model->patternNumberText(), L"#1");
    EXPECT_EQ(model->yieldText(), L"50.0%");
    EXPECT_EQ(model->quantityText(), L"2");
    EXPECT_EQ(model->patternsCountText(), L"2");
    // Sheets count the repeats, 2 + 1 = 3, while patterns count the batches, 2.
    EXPECT_EQ(model->sheetsCountText(), L"3");
    // Just the first figure is compared; the one in brackets is left open.
    EXPECT_EQ(model->yieldTotalText().substr(0, 6), L"50.0 (");
    EXPECT_EQ(model->yieldTrueText().substr(0, 6), L"50.0 (");
    // A: 10 less 2 used, B: 3 less 1; most sheets first.
    const std::vector<std::wstring> choice{L"2000x1000", L"2000x1000 - 8 шт. (Раскроечный)",
                                           L"1000x1000 - 2 шт. (Раскроечный)"};
    EXPECT_EQ(model->sheetChoiceItems(), choice);
    const std::vector<std::wstring> menu{L"#1 - 2000x1000 - 2 шт.", L"#2 - 1000x1000 - 1 шт."};
    EXPECT_EQ(model->patternMenuItems(), menu);
    EXPECT_EQ(model->sheetQuantity(a), 8);
    // Same size and tool as A but not the same object: stock is looked up by identity, so the
    // answer is 0 and not 8.
    EXPECT_EQ(model->sheetQuantity(cutting::testing::format(tool, 2.0, 1.0)), 0);  // another object

    ASSERT_TRUE(model->nextPattern());
    EXPECT_EQ(model->patternNumberText(), L"#2");
    EXPECT_EQ(model->sheetChoiceItems().front(), L"1000x1000");
    // At the last pattern the step is refused and does not wrap round to #1.
    EXPECT_FALSE(model->nextPattern());
    EXPECT_TRUE(model->isEnabled(cutmap::previousPattern));
    EXPECT_FALSE(model->canCut());  // every part is placed
}

// Formats are sorted by free sheets, the most first, and a tie must keep the order of the stock
// list. addPattern takes the first format, so the tie also decides which sheet a new pattern gets.
TEST_F(CutMapModelTest, FormatsOfEqualQuantityKeepTheStockOrder) {
    CutMapModel tied(task, false, {stock(b, 5), stock(a, 5)}, nullptr);
    ASSERT_EQ(tied.sheetFormats().size(), 2u);
    EXPECT_EQ(tied.sheetFormats()[0]->sheetScheme, b);
    ASSERT_TRUE(tied.addPattern());
    EXPECT_EQ(tied.currentPattern()->sheetScheme, b);

    // The pattern added above is still in the shared task and uses one B, so this model compares 3
    // free B with 6 free A.
    CutMapModel larger(task, false, {stock(b, 4), stock(a, 6)}, nullptr);
    EXPECT_EQ(larger.sheetFormats()[0]->sheetScheme, a);
}

TEST_F(CutMapModelTest, PartRowsShowTheBalance) {
    task->parts.push_back(std::make_shared<cutting::PartBatchScheme>(
        cutting::makePartScheme(L"Д", L"Дверь", false, 0.4, 0.3), 1));
    task->patterns.emplace_back(row(a, 4), 3);  // 12 P: two beyond the order
    task->patterns.emplace_back(row(a, 1), 1);
    CutMapModel model(task, false, {stock(a, 10)}, nullptr);
    const auto all = model.partRows(true);
    ASSERT_EQ(all.size(), 2u);
    // 4 x 3 + 1 = 13 placed against 10 ordered gives -3.
    EXPECT_EQ(all[0].quantity, -3);  // still listed when placed more often than ordered
    EXPECT_EQ(all[1].quantity, 1);
    // partRows(false) leaves out rows whose balance is zero; -3 and 1 are both open, so both stay.
    EXPECT_EQ(model.partRows(false).size(), 2u);
    task->patterns.pop_back();
    task->patterns.front().quantity = 2;  // 8 of 10 P
    task->parts.pop_back();
    // The order now equals the 4 x 2 = 8 placed, so the balance is zero: the short list drops the
    // row and the full list keeps it. The model was made before these changes, so the rows must be
    // worked out from the task at the time of the call.
    task->parts.front()->quantity = 8;
    EXPECT_TRUE(model.partRows(false).empty());
    EXPECT_EQ(model.partRows(true).size(), 1u);
}

TEST_F(CutMapModelTest, ZoomStaysWithinOneAndTen) {
    auto model = twoBatches();
    // Nine steps cover the whole range from 1 to 10, so twelve run into the limit from any
    // starting zoom.
    for (int i = 0; i < 12; ++i) model->zoomIn();
    EXPECT_EQ(model->zoom(), 10);
    EXPECT_FALSE(model->zoomIn());
    EXPECT_FALSE(model->isEnabled(cutmap::zoomIn));
    for (int i = 0; i < 12; ++i) model->zoomOut();
    EXPECT_EQ(model->zoom(), 1);
    EXPECT_FALSE(model->zoomOut());
}

TEST_F(CutMapModelTest, AddingDeletingAndDeletingAll) {
    CutMapModel model(task, false, {stock(a, 3)}, nullptr);
    ASSERT_TRUE(model.addPattern());
    EXPECT_EQ(model.patternNumberText(), L"#1");
    // A new pattern is repeated once and its root is an uncut leaf.
    EXPECT_EQ(task->patterns.at(0).quantity, 1);
    EXPECT_TRUE(task->patterns.at(0).pattern->rootNode->isLeaf());
    ASSERT_TRUE(model.deletePattern());  // the only pattern
    EXPECT_FALSE(model.hasCurrentPattern());
    EXPECT_EQ(model.currentIndex(), 0);
    ASSERT_TRUE(model.addPattern());
    EXPECT_EQ(model.patternNumberText(), L"#1");
    ASSERT_TRUE(model.addPattern());
    EXPECT_EQ(model.patternNumberText(), L"#2");
    ASSERT_TRUE(model.deletePattern());  // the last one: the index moves back
    EXPECT_EQ(model.patternNumberText(), L"#1");
    ASSERT_TRUE(model.addPattern());
    ASSERT_TRUE(model.deleteAllPatterns());
    EXPECT_TRUE(task->patterns.empty());
    EXPECT_EQ(model.currentIndex(), 0);
    EXPECT_FALSE(model.deleteAllPatterns());

    // The task is empty again, with parts to place and sheets free, so the refusals below come
    // from the read-only flag alone.
    CutMapModel readOnly(task, true, {stock(a, 3)}, nullptr);
    EXPECT_FALSE(readOnly.addPattern());
    EXPECT_FALSE(readOnly.isEnabled(cutmap::addPattern));
    EXPECT_FALSE(readOnly.canCut());
}

// The upper limit is the batch's own sheets plus the free ones, here 2 + 8 = 10. The steps build
// on one another, each starting from the quantity the last one left.
TEST_F(CutMapModelTest, TheRepeatCountIsKeptWithinTheFreeSheets) {
    auto model = twoBatches();  // batch 1: 2 sheets of A, 8 more free
    struct Step {
        int value;
        bool changed;
        std::int32_t quantity;
    };
    // 0, -1 and 1001 are ignored outright, and 2 is no change. 20 is cut down to the limit: after
    // the step to 5 there are 5 free, and 5 + 5 = 10.
    const Step steps[] = {{0, false, 2}, {-1, false, 2}, {1001, false, 2}, {2, false, 2},
                          {5, true, 5},  {20, true, 10}, {1, true, 1}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.value);
        EXPECT_EQ(model->setQuantity(step.value), step.changed);
        EXPECT_EQ(task->patterns[0].quantity, step.quantity);
        // Brings the free sheets up to date, so that the next step is measured against the
        // quantity just set.
        model->refreshSheetFormats();
    }
    // Batch 2 on B: 3 in stock, 1 used, so at most 3; then none is left.
    ASSERT_TRUE(model->nextPattern());
    // 1 own sheet + 2 free = 3, so 7 becomes 3.
    EXPECT_TRUE(model->setQuantity(7));
    EXPECT_EQ(task->patterns[1].quantity, 3);
    model->refreshSheetFormats();
    EXPECT_EQ(model->sheetQuantity(b), 0);
    EXPECT_FALSE(model->setQuantity(4));  // no sheet left to repeat it more often
    EXPECT_TRUE(model->setQuantity(2));   // but less is fine
}

TEST_F(CutMapModelTest, CopyingToAnotherFormatOrItsRefusal) {
    auto model = twoBatches();
    // Choice: 0 the own sheet, 1 A (8 free), 2 B (2 free).
    EXPECT_EQ(model->copyToSheet(0), CutMapModel::CopyResult::unchanged);
    EXPECT_EQ(model->copyToSheet(1), CutMapModel::CopyResult::unchanged);  // its own format
    EXPECT_FALSE(model->history().canUndo());

    // Four parts in a 2000 mm row do not fit B's 1000 mm.
    const auto shown = model->currentPattern();
    // 4 x 500 = 2000 mm against 1000 mm. A refusal keeps the very same pattern object and leaves
    // no undo step.
    EXPECT_EQ(model->copyToSheet(2), CutMapModel::CopyResult::refused);
    EXPECT_EQ(model->currentPattern(), shown);
    EXPECT_FALSE(model->history().canUndo());

    ASSERT_TRUE(model->nextPattern());  // 2 P on B
    const double area = model->currentPattern()->partsArea();
    // Two parts in a row need 1000 mm of A's 2000. The copy replaces the pattern on the new sheet,
    // with the same parts area and the batch's repeat count.
    ASSERT_EQ(model->copyToSheet(1), CutMapModel::CopyResult::copied);
    EXPECT_EQ(model->currentPattern()->sheetScheme, a);
    EXPECT_DOUBLE_EQ(model->currentPattern()->partsArea(), area);
    EXPECT_EQ(task->patterns[1].quantity, 1);
    ASSERT_TRUE(model->undo());
    EXPECT_EQ(model->currentPattern()->sheetScheme, b);

    // A format with fewer free sheets (A: 8) than the batch repeats: nothing.
    task->patterns[1].quantity = 9;
    // Batch 2 lies on B, so A keeps its 8 free sheets and its place 1 in the choice; 9 repeats are
    // more than 8.
    model->refreshSheetFormats();
    EXPECT_EQ(model->copyToSheet(1), CutMapModel::CopyResult::unchanged);
    EXPECT_EQ(model->currentPattern()->sheetScheme, b);
}

// Adding a pattern and setting its count are separate steps, so the first undo goes from 3 back to
// 1 and the second empties the task.
TEST_F(CutMapModelTest, UndoAndRedoWalkBackAndForth) {
    CutMapModel model(task, false, {stock(a, 5)}, nullptr);
    ASSERT_TRUE(model.addPattern());
    ASSERT_TRUE(model.setQuantity(3));
    ASSERT_TRUE(model.undo());
    EXPECT_EQ(task->patterns.at(0).quantity, 1);
    ASSERT_TRUE(model.undo());
    EXPECT_TRUE(task->patterns.empty());
    EXPECT_FALSE(model.undo());
    EXPECT_TRUE(model.isEnabled(cutmap::redo));
    ASSERT_TRUE(model.redo());
    EXPECT_EQ(task->patterns.size(), 1u);
    ASSERT_TRUE(model.redo());
    EXPECT_EQ(task->patterns.at(0).quantity, 3);
    EXPECT_FALSE(model.redo());

    ASSERT_TRUE(model.undo());
    // The undone step to 3 could still be redone here; a new change must discard it.
    ASSERT_TRUE(model.addPattern());  // a change after undo
    EXPECT_FALSE(model.history().canRedo());
    EXPECT_FALSE(model.redo());
}

TEST_F(CutMapModelTest, OneUndoTakesBackAStubCutWhichSeesEachUsedSheetOnce) {
    task->patterns.emplace_back(row(a, 4), 2);  // 8 of 10 P placed, 2 sheets of A used
    CutMapModel model(task, false, {stock(a, 10)}, nullptr);
    pvn::SheetBatches offered;
    // The stub stands in for the optimiser and keeps the sheets it was offered. It must be asked
    // for the 10 - 8 = 2 parts still missing, not for the whole order.
    const pvn::CuttingOptimizer stub = [&](const std::shared_ptr<cutting::Task>& parts,
                                           const pvn::SheetBatches& sheets, tools::ProcessMonitor&) {
        offered = sheets;
        EXPECT_EQ(parts->parts.at(0)->quantity, 2);
        return std::vector<cutting::PatternBatch>{{row(a, 2), 1}};
    };
    // cutShownTask writes to the task without going through the model, so the state to return to
    // has to be recorded before it runs.
    model.beforeCut();
    tools::ProcessMonitor monitor;
    cutShownTask(*task, model.freeStock(), monitor, {}, stub);
    ASSERT_EQ(offered.size(), 1u);
    // 10 in stock less the 2 used. freeStock() has already taken them off; taking them off again
    // in the cut would offer 6.
    EXPECT_EQ(offered[0]->quantity, 8);
    ASSERT_EQ(task->patterns.size(), 2u);

    // One undo takes away the pattern appended by the cut and leaves the earlier batch with its 2
    // repeats.
    ASSERT_TRUE(model.undo());
    EXPECT_EQ(task->patterns.size(), 1u);
    EXPECT_EQ(task->patterns[0].quantity, 2);

    // Nothing left to place: the optimiser is not called.
    task->patterns[0].quantity = 3;
    offered.clear();
    // 4 x 3 = 12 covers the 10 ordered. The lambda accepts whatever arguments it is given and
    // fails the test if it is called at all.
    cutShownTask(*task, model.freeStock(), monitor, {}, [&](auto&&...) {
        ADD_FAILURE() << "optimiser called";
        return std::vector<cutting::PatternBatch>{};
    });
}

}  // namespace
}  // namespace qz::Tavrin
