#include "fixtures.h"
#include "pvn/task_optimization.h"
#include "tools/process_monitor.h"

namespace qz::pvn::testing {
namespace {

using cutting::testing::format;
using cutting::testing::machine;
using Counts = std::vector<std::pair<std::wstring, std::int32_t>>;

// Flattens a balance into label and quantity pairs, so that a mismatch prints readable values.
// Order and repeated labels are kept, which lets the tests check both.
Counts counts(const std::vector<cutting::PartBatchScheme>& balance) {
    Counts result;
    for (const auto& entry : balance) result.emplace_back(entry.partScheme->label, entry.quantity);
    return result;
}

// The same for batches held by pointer. Two batches with equal label and quantity look alike here,
// so tests that care which object they got compare the pointers as well.
Counts counts(const cutting::PartBatches& batches) {
    Counts result;
    for (const auto& entry : batches) result.emplace_back(entry->partScheme->label, entry->quantity);
    return result;
}

// Patterns on a 2.0 × 1.0 format without trim, kerf 0.004, A being 0.5 × 0.3:
//   three  +---+---+---+-+    two  +---+---+-----+
//          | A | A | A | |         | A | A |     |
//          +---+---+---+-+         +---+---+-----+
//          |             |         |             |
//          +-------------+         +-------------+
// "three" leaves 2.0 × 0.696 and 0.488 × 0.3, "two" 2.0 × 0.696 and 0.992 × 0.3.
class OrderTaskTest : public ModelTest {
protected:
    // Members are initialised in the order they are declared, so the tool must stay before the
    // sheets, and the sheets and part schemes before the two patterns built from them. Both
    // patterns share one sheet scheme object, which the sheet counts below rely on.
    std::shared_ptr<cutting::Tool> tool = machine(0.004);
    std::shared_ptr<SheetScheme> sheets = format(tool, 2.0, 1.0);
    std::shared_ptr<PartScheme> a = cutting::makePartScheme(L"A", L"", false, 0.5, 0.3);
    std::shared_ptr<PartScheme> b = cutting::makePartScheme(L"B", L"", false, 0.4, 0.2);
    std::shared_ptr<PartScheme> c = cutting::makePartScheme(L"C", L"", false, 0.4, 0.4);
    std::shared_ptr<Pattern> three = rowsPattern(sheets, {{a, 3}});
    std::shared_ptr<Pattern> two = rowsPattern(sheets, {{a, 2}});
};

TEST_F(OrderTaskTest, RebuildingTasksKeepsDropsAndMakes) {
    auto current = order();
    const auto oak = material(L"Дуб");
    const auto pine = material(L"Сосна");
    current->addPart(a, oak, nullptr, nullptr, nullptr, nullptr, 4);
    current->addPart(b, pine, nullptr, nullptr, nullptr, nullptr, 2);
    current->addPart(c, oak, nullptr, nullptr, nullptr, nullptr, 1);
    // A part without material is not dropped: it gets a task under the null key. With oak and pine
    // that makes three tasks, although B occurs in two of them.
    current->addPart(b, nullptr, nullptr, nullptr, nullptr, nullptr, 5);
    current->rebuildTasks();
    ASSERT_EQ(current->tasks.size(), 3u);
    const auto oakTask = current->tasks.at(oak);
    const auto pineTask = current->tasks.at(pine);
    EXPECT_EQ(oakTask->material, oak);
    EXPECT_EQ(counts(oakTask->parts), (Counts{{L"A", 4}, {L"C", 1}}));
    EXPECT_EQ(oakTask->parts[0]->partScheme, a);  // the order part's scheme itself
    EXPECT_EQ(counts(current->tasks.at(nullptr)->parts), (Counts{{L"B", 5}}));

    // Edits that keep the materials keep the tasks and their patterns.
    oakTask->patterns.emplace_back(three, 1);
    current->parts[0].quantity = 6;
    // One material leaves and one arrives, so the map still has three entries afterwards. The size
    // alone would not show that pine's task went, hence the separate count for pine below.
    current->parts[1].setMaterial(material(L"Ясень"));  // pine is no longer used
    current->rebuildTasks();
    ASSERT_EQ(current->tasks.size(), 3u);
    EXPECT_EQ(current->tasks.at(oak), oakTask);
    EXPECT_EQ(oakTask->patterns.size(), 1u);
    EXPECT_EQ(counts(oakTask->parts), (Counts{{L"A", 6}, {L"C", 1}}));
    EXPECT_EQ(current->tasks.count(pine), 0u);
    const auto ash = current->tasks.at(current->parts[1].material);
    // The test still holds pineTask, so the new task cannot have been given its address. The
    // inequality therefore proves that the task was made anew and not moved to the other key.
    EXPECT_NE(ash, pineTask);
    EXPECT_TRUE(ash->patterns.empty());
    EXPECT_EQ(counts(ash->parts), (Counts{{L"B", 2}}));

    // partsOfMaterial appends without emptying first.
    current->partsOfMaterial(*ash);
    // The rebuild had already put B 2 into the task, and the direct call adds it a second time. A
    // caller that wants a fresh list has to clear the parts before the call.
    EXPECT_EQ(counts(ash->parts), (Counts{{L"B", 2}, {L"B", 2}}));
}

// A rebuild keeps the batch of a part whose scheme and quantity it still
// has (the first such batch not taken yet, wherever it stood), so that the
// next save has nothing to rewrite; every other part gets a new batch.
TEST_F(OrderTaskTest, RebuildingTasksKeepsBatchesThatStayTheSame) {
    auto current = order();
    const auto oak = material(L"Дуб");
    current->addPart(a, oak, nullptr, nullptr, nullptr, nullptr, 4);
    current->addPart(b, oak, nullptr, nullptr, nullptr, nullptr, 2);
    current->addPart(c, oak, nullptr, nullptr, nullptr, nullptr, 1);
    current->addPart(b, oak, material(L"Кромка"), nullptr, nullptr, nullptr, 3);  // B again, edged
    current->rebuildTasks();
    const auto task = current->tasks.at(oak);
    // A copy of the pointers, not of the batches. It keeps the former batches alive after the task
    // lets go of them, so a new batch cannot reuse an old address and pass for a kept one.
    const cutting::PartBatches first = task->parts;
    ASSERT_EQ(counts(first), (Counts{{L"A", 4}, {L"B", 2}, {L"C", 1}, {L"B", 3}}));

    current->rebuildTasks();
    EXPECT_EQ(task->parts, first);  // the same objects

    // The former batches are A 4, B 2, C 1, B 3 and the parts become B 3, C 1, B 3. The first part
    // finds B 3 at index 3, C finds its batch at index 2, and the last B 3 finds only B 2 left,
    // whose quantity differs.
    current->parts[1].quantity = 3;               // B 2 becomes B 3, like the last part
    current->parts.erase(current->parts.begin());  // A goes
    current->rebuildTasks();
    EXPECT_EQ(counts(task->parts), (Counts{{L"B", 3}, {L"C", 1}, {L"B", 3}}));
    EXPECT_EQ(task->parts[0], first[3]);  // the first B 3 takes the former B 3
    EXPECT_NE(task->parts[2], first[1]);  // no former batch is left for the second: new
    EXPECT_NE(task->parts[2], first[3]);
    EXPECT_EQ(task->parts[1], first[2]);
}

// A map ordered by pointer value could list the tasks differently from run to run. Here the order
// must be that in which the materials were made, with the null key first.
TEST_F(OrderTaskTest, TaskMapOrderFollowsTheMaterialsNotTheirAddresses) {
    std::vector<std::shared_ptr<Material>> made;
    for (int i = 0; i < 20; ++i) made.push_back(material(L"М"));  // equal names
    OrderTaskMap map;
    // Inserted from the last made to the first, so that an order of insertion could not be
    // mistaken for the order of making.
    for (auto it = made.rbegin(); it != made.rend(); ++it) map.emplace(*it, std::make_shared<OrderTask>());
    map.emplace(nullptr, std::make_shared<OrderTask>());
    auto entry = map.begin();
    EXPECT_EQ(entry->first, nullptr);
    for (const auto& m : made) EXPECT_EQ((++entry)->first, m);  // in the order they were made

    // Looked up by identity, not by equal fields.
    const auto twin = std::make_shared<Material>(*made[3]);
    EXPECT_EQ(map.count(twin), 0u);
    EXPECT_EQ(map.count(made[3]), 1u);
}

TEST_F(OrderTaskTest, PartsBalance) {
    OrderTask task;
    task.parts.push_back(std::make_shared<cutting::PartBatchScheme>(a, 6));
    task.parts.push_back(std::make_shared<cutting::PartBatchScheme>(b, 2));
    // The balance merges batches of one scheme: 6 + 4 gives A 10, listed before B because A was
    // met first.
    task.parts.push_back(std::make_shared<cutting::PartBatchScheme>(a, 4));  // A once, at its first place
    const auto withC = rowsPattern(sheets, {{a, 2}, {c, 1}});

    struct Case {
        const char* name;
        std::vector<PatternBatch> patterns;
        Counts withoutZero;
        Counts withZero;
        Counts toCut;
    };
    // The balance is demand minus pieces placed. Three sheets of "two" place 6 A and leave 4; two
    // sheets of "three" place 6 more, so A falls to 10 - 12 = -2. A surplus stays in the balance
    // as a negative number, while the task for cutting takes only positive remainders. Five sheets
    // of the last pattern place 10 A and 5 C: A comes to exactly 0 and is listed only on request,
    // and C, which no part asked for, shows as -5.
    const Case cases[] = {
        {"no patterns", {}, {{L"A", 10}, {L"B", 2}}, {{L"A", 10}, {L"B", 2}}, {{L"A", 10}, {L"B", 2}}},
        {"3 × two", {{two, 3}}, {{L"A", 4}, {L"B", 2}}, {{L"A", 4}, {L"B", 2}}, {{L"A", 4}, {L"B", 2}}},
        {"3 × two, 2 × three", {{two, 3}, {three, 2}}, {{L"A", -2}, {L"B", 2}}, {{L"A", -2}, {L"B", 2}},
         {{L"B", 2}}},
        {"A placed exactly, C unasked", {{withC, 5}}, {{L"B", 2}, {L"C", -5}},
         {{L"A", 0}, {L"B", 2}, {L"C", -5}}, {{L"B", 2}}},
    };
    // Inside the loop c is the test case and hides the fixture's part scheme of that name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        task.patterns = c.patterns;
        EXPECT_EQ(counts(task.partsBalance(false)), c.withoutZero);
        EXPECT_EQ(counts(task.partsBalance(true)), c.withZero);
        const auto cutting = task.makeCuttingTask();
        // The task for cutting is a working object: making it must not assign an id.
        EXPECT_EQ(cutting->peekId(), 0);
        EXPECT_EQ(counts(cutting->parts), c.toCut);
    }
    task.patterns = {{withC, 5}};
    // The cutting task has to carry the order's own scheme object. With a copy, the patterns
    // coming back could not be matched to the parts by identity.
    EXPECT_EQ(task.makeCuttingTask()->parts[0]->partScheme, b);
}

TEST_F(OrderTaskTest, TotalsWithNoneOneAndTwoBatches) {
    struct Case {
        const char* name;
        std::vector<PatternBatch> patterns;
        std::int32_t patternsQuantity, sheetQuantity;
        double patternsArea, trimCutArea, patternPartsArea, offcutsArea;
        double quality, freeQuality, trueQuality, trueFreeQuality, cutLength;
    };
    // three: parts 0.45, leaves 1.5384, cut area 0.0116, cut length 2.9;
    // two: parts 0.3, leaves 1.6896, cut area 0.0104, cut length 2.6.
    const Case cases[] = {
        {"none", {}, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"one batch of 2", {{three, 2}}, 1, 2, 4.0, 0.0232, 0.9, 3.0768, 0.225, 1 - 3.0768 / 4.0, 0, 0, 5.8},
        {"then one of 1", {{three, 2}, {two, 1}}, 2, 3, 6.0, 0.0336, 1.2, 4.7664, 0.2,
         1 - 4.7664 / 6.0, 0.225, 1 - 3.0768 / 4.0, 8.4},
    };
    OrderTask task;
    task.parts.push_back(std::make_shared<cutting::PartBatchScheme>(a, 10));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        task.patterns = c.patterns;
        EXPECT_EQ(task.totalPatternsQuantity(), c.patternsQuantity);
        EXPECT_EQ(task.totalSheetQuantity(), c.sheetQuantity);
        EXPECT_NEAR(task.totalPatternsArea(), c.patternsArea, 1e-12);
        EXPECT_NEAR(task.totalTrimCutArea(), c.trimCutArea, 1e-12);
        // The area asked for, 10 × 0.15, does not depend on the patterns and is the same in the
        // three cases.
        EXPECT_NEAR(task.totalPartsArea(), 1.5, 1e-12);
        EXPECT_NEAR(task.totalPatternPartsArea(), c.patternPartsArea, 1e-12);
        EXPECT_NEAR(task.totalOffcutsArea(), c.offcutsArea, 1e-12);
        EXPECT_NEAR(task.totalQuality(), c.quality, 1e-12);
        EXPECT_NEAR(task.totalFreeQuality(), c.freeQuality, 1e-12);
        EXPECT_NEAR(task.totalTrueQuality(), c.trueQuality, 1e-12);
        EXPECT_NEAR(task.totalTrueFreeQuality(), c.trueFreeQuality, 1e-12);
        EXPECT_NEAR(task.totalCutLength(), c.cutLength, 1e-12);
    }
}

TEST_F(OrderTaskTest, SheetsWithoutAreaGiveNoQualityFigures) {
    const auto empty = format(tool, 0, 0);
    OrderTask task;
    task.patterns = {{std::make_shared<Pattern>(empty), 1}, {std::make_shared<Pattern>(empty), 1}};
    // Not a division by zero, and no yield claimed for sheets of nothing.
    EXPECT_EQ(task.totalQuality(), 0);
    EXPECT_EQ(task.totalFreeQuality(), 0);
    EXPECT_EQ(task.totalTrueQuality(), 0);
    EXPECT_EQ(task.totalTrueFreeQuality(), 0);

    // Only the batches before the last without area: the true figures are 0.
    task.patterns = {{std::make_shared<Pattern>(empty), 1}, {rowsPattern(sheets, {{a, 3}}), 1}};
    EXPECT_EQ(task.totalTrueQuality(), 0);
    EXPECT_EQ(task.totalTrueFreeQuality(), 0);
    // The sheet without area adds nothing to either sum, so the figure is that of the other
    // pattern alone.
    EXPECT_NEAR(task.totalFreeQuality(), 1 - 1.5384 / 2.0, 1e-12);
}

TEST_F(OrderTaskTest, TrimCountsInTheTotals) {
    auto trimmed = format(machine(0.004), 2.0, 1.0, 0.01);
    OrderTask task;
    task.patterns.emplace_back(rowsPattern(trimmed, {{a, 3}}), 2);
    const auto& pattern = *task.patterns[0].pattern;
    // The trim of 0.01 on four sides leaves 1.98 × 0.98 of the sheet, so 0.0596 is lost. Divided
    // by the trim width this gives the 5.96 of trim cuts expected below, the same as 2 × 2.0 + 2 ×
    // 0.98. Both totals are doubled for the two sheets of the batch.
    const double trimArea = 2.0 - 1.98 * 0.98;
    EXPECT_NEAR(task.totalTrimCutArea(), 2 * (trimArea + pattern.cutArea()), 1e-12);
    EXPECT_NEAR(task.totalCutLength(), 2 * (5.96 + pattern.rootNode->cutLength()), 1e-12);
}

TEST_F(OrderTaskTest, UsedSheetsSumPerFormat) {
    const auto other = format(tool, 2.8, 2.07);
    auto current = order();
    const auto oak = material(L"Дуб");
    const auto pine = material(L"Сосна");
    current->addPart(a, oak, nullptr, nullptr, nullptr, nullptr, 1);
    current->addPart(b, pine, nullptr, nullptr, nullptr, nullptr, 1);
    current->rebuildTasks();
    // Patterns can be set only after the rebuild, since at() throws for a material that has no
    // task yet. The two batches on the common format are kept apart by another format, so the
    // summing must not depend on neighbours.
    current->tasks.at(oak)->patterns = {{three, 2}, {rowsPattern(other, {{a, 1}}), 1}, {two, 1}};
    current->tasks.at(pine)->patterns = {{rowsPattern(sheets, {{b, 1}}), 4}};

    const auto used = current->tasks.at(oak)->usedSheets();
    ASSERT_EQ(used.size(), 2u);
    EXPECT_EQ(used[0]->sheetScheme, sheets);
    EXPECT_EQ(used[0]->quantity, 3);
    EXPECT_EQ(used[1]->sheetScheme, other);
    EXPECT_EQ(used[1]->quantity, 1);

    // The order adds its tasks together by format: 2 + 1 sheets from oak and 4 from pine give 7.
    const auto all = current->usedSheets();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->sheetScheme, sheets);
    EXPECT_EQ(all[0]->quantity, 7);
    EXPECT_EQ(all[1]->quantity, 1);
}

// A stand-in for the optimiser: records what it is given, returns one batch.
struct RecordingOptimizer {
    // The quantities are copied out during the call, so later changes to the batches would not
    // alter the record. The parts are overwritten by a further call, whereas the offered sheets
    // pile up.
    std::vector<cutting::PatternBatch> operator()(const std::shared_ptr<cutting::Task>& task,
                                                  const SheetBatches& stock, tools::ProcessMonitor&) {
        ++calls;
        parts = counts(task->parts);
        for (const auto& batch : stock) offered.emplace_back(batch->sheetScheme, batch->quantity);
        return {{result, 1}};
    }
    int calls = 0;
    Counts parts;
    std::vector<std::pair<std::shared_ptr<SheetScheme>, std::int32_t>> offered;
    std::shared_ptr<Pattern> result;
};

TEST_F(OrderTaskTest, OptimisingATaskThroughTheOptimiser) {
    const auto other = format(tool, 2.8, 2.07);
    OrderTask task;
    task.parts.push_back(std::make_shared<cutting::PartBatchScheme>(a, 10));
    task.parts.push_back(std::make_shared<cutting::PartBatchScheme>(b, 1));
    task.patterns = {{three, 2}};
    tools::ProcessMonitor monitor;
    RecordingOptimizer stand_in;
    stand_in.result = two;

    // 2 of the 3 free sheets of the format are used by the present pattern.
    const SheetBatches stock = {std::make_shared<cutting::SheetBatchScheme>(sheets, 3),
                                std::make_shared<cutting::SheetBatchScheme>(other, 1)};
    // std::ref makes the calls reach this very object. A copied recorder would keep its notes to
    // itself and the checks below would see nothing.
    EXPECT_TRUE(optimizeOrderTask(task, stock, monitor, std::ref(stand_in)));
    // Two sheets of "three" already place 6 of the 10 A, so 4 are passed on.
    EXPECT_EQ(stand_in.parts, (Counts{{L"A", 4}, {L"B", 1}}));
    ASSERT_EQ(stand_in.offered.size(), 2u);
    EXPECT_EQ(stand_in.offered[0], std::make_pair(sheets, 1));
    EXPECT_EQ(stand_in.offered[1], std::make_pair(other, 1));
    ASSERT_EQ(task.patterns.size(), 2u);  // appended after the present one
    EXPECT_EQ(task.patterns[0].pattern, three);
    EXPECT_EQ(task.patterns[1].pattern, two);
    EXPECT_EQ(stock[0]->quantity, 3);  // the caller's stock is not changed

    // No stock left: passed over.
    task.patterns = {{three, 3}};
    // Nine of the ten A are placed and B is still missing, so it is the lack of sheets that stops
    // the call: the three of this format are used up and the other format is not offered.
    EXPECT_FALSE(optimizeOrderTask(task, {stock[0]}, monitor, std::ref(stand_in)));
    // Every part placed: passed over.
    task.parts.pop_back();
    task.patterns = {{three, 3}, {two, 1}};
    EXPECT_FALSE(optimizeOrderTask(task, stock, monitor, std::ref(stand_in)));
    EXPECT_EQ(stand_in.calls, 1);
}

TEST_F(OrderTaskTest, OptimisingATaskWithTheCuttingOptimiser) {
    OrderTask task;
    task.parts.push_back(std::make_shared<cutting::PartBatchScheme>(a, 10));
    task.parts.push_back(std::make_shared<cutting::PartBatchScheme>(b, 4));
    tools::ProcessMonitor monitor;
    const SheetBatches stock = {std::make_shared<cutting::SheetBatchScheme>(sheets, 20)};
    ASSERT_TRUE(optimizeOrderTask(task, stock, monitor));
    // Every part of the task now has its place, and nothing more.
    std::map<std::wstring, std::int32_t> placed;
    // A pattern's part quantities are per sheet, so they are multiplied by the number of sheets in
    // the batch.
    for (const auto& batch : task.patterns)
        for (const auto& part : batch.pattern->partBatches())
            placed[part->partScheme->getLabel()] += part->quantity * batch.quantity;
    EXPECT_EQ(placed, (std::map<std::wstring, std::int32_t>{{L"A", 10}, {L"B", 4}}));
    EXPECT_FALSE(optimizeOrderTask(task, stock, monitor));
}

}  // namespace
}  // namespace qz::pvn::testing
