/*
 * Runs runOptimisation on the calling thread over small orders and checks what reaches the
 * optimiser, what is added to each task's patterns and which text comes back. Tasks are added
 * before stock, because the fixture files stock under the material of a task. Some tests pass an
 * optimiser of their own to see or disturb single calls; the others leave that argument out and
 * get the cutting optimiser. The provider notes each material it is asked for, which shows how far
 * the run went with a task.
 */
#include "app/core/optimisation/optimisation_run.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/core/optimisation/optimisation_fixtures.h"
#include "tools/process_monitor.h"
#include "tools/property_registry.h"

namespace qz::Tavrin::testing {
namespace {

using pvn::testing::rowsPattern;

// Records what each call is given and returns one batch of its pattern.
struct RecordingOptimizer {
    // The quantities are copied into the record during the call, so later changes to the task or
    // the offered batches cannot alter it. The pattern in result has to be set before the run, as
    // it is handed back for each task whatever its parts are.
    std::vector<PatternBatch> operator()(const std::shared_ptr<cutting::Task>& task,
                                         const SheetBatches& offered, tools::ProcessMonitor& monitor) {
        Call call;
        // Adds up per label, so several batches of one part scheme would show as a single
        // quantity.
        for (const auto& part : task->parts) call.parts[part->partScheme->getLabel()] += part->quantity;
        for (const auto& batch : offered) call.offered.emplace_back(batch->sheetScheme, batch->quantity);
        // Read on entry, so it shows the progress made by the tasks before this one.
        call.fraction = monitor.getCurrentFraction();
        calls.push_back(call);
        return {{result, 1}};
    }
    struct Call {
        std::map<std::wstring, std::int32_t> parts;
        std::vector<std::pair<std::shared_ptr<SheetScheme>, std::int32_t>> offered;
        double fraction = 0;
    };
    std::vector<Call> calls;
    std::shared_ptr<Pattern> result;
};

using RunOptimisationTest = OptimisationTest;

// Oak starts with 2 sheets of 3 A each. Of 10 A, 10 − 6 = 4 are left to cut, and the single B is
// untouched. Of its 3 sheets, 3 − 2 = 1 is left to offer, while the other format keeps its 1.
TEST_F(RunOptimisationTest, AppendsAfterEarlierPatternsAndOffersOnlyTheSheetsLeft) {
    const auto oak = addTask(L"Дуб", {{a, 10}, {b, 1}});
    const auto pine = addTask(L"Сосна", {{b, 4}});
    const auto three = rowsPattern(sheets, {{a, 3}});
    oak->patterns = {{three, 2}};  // 6 of A on 2 sheets
    const auto other = cutting::testing::format(tool, 2.8, 2.07);
    giveStock(oak, 3);
    giveStock(oak, 1, other);
    giveStock(pine, 5);
    RecordingOptimizer stand_in;
    stand_in.result = rowsPattern(sheets, {{b, 2}});
    tools::ProcessMonitor monitor;

    // Passed by std::ref so that the calls are recorded in this object and not in a copy held by
    // the function wrapper.
    EXPECT_EQ(runOptimisation(order, monitor, {}, provider(), std::ref(stand_in)), L"");

    ASSERT_EQ(stand_in.calls.size(), 2u);
    const auto& oakCall = stand_in.calls[0];
    EXPECT_EQ(oakCall.parts, (std::map<std::wstring, std::int32_t>{{L"A", 4}, {L"B", 1}}));
    const decltype(oakCall.offered) oakOffered = {{sheets, 1}, {other, 1}};
    EXPECT_EQ(oakCall.offered, oakOffered);  // the 2 sheets of the earlier batch are not offered
    EXPECT_DOUBLE_EQ(oakCall.fraction, 0.0);
    const auto& pineCall = stand_in.calls[1];
    EXPECT_EQ(pineCall.parts, (std::map<std::wstring, std::int32_t>{{L"B", 4}}));
    const decltype(pineCall.offered) pineOffered = {{sheets, 5}};
    EXPECT_EQ(pineCall.offered, pineOffered);
    EXPECT_DOUBLE_EQ(pineCall.fraction, 0.5);  // one step of 1/2 per task

    ASSERT_EQ(oak->patterns.size(), 2u);
    EXPECT_EQ(oak->patterns[0].pattern, three);
    EXPECT_EQ(oak->patterns[1].pattern, stand_in.result);
    ASSERT_EQ(pine->patterns.size(), 1u);
    EXPECT_EQ(stock[oak->material][0]->quantity, 3);  // the provider's stock is not changed
    EXPECT_FALSE(monitor.isRunning());
}

// The 3 A of the kept pattern count towards the 10 ordered, so the optimiser has to add 7 A and 4
// B. Equal totals show that nothing is left out or cut twice.
TEST_F(RunOptimisationTest, CutsEveryTaskWithTheCuttingOptimiser) {
    const auto oak = addTask(L"Дуб", {{a, 10}, {b, 4}});
    const auto pine = addTask(L"Сосна", {{b, 6}});
    oak->patterns = {{rowsPattern(sheets, {{a, 3}}), 1}};
    giveStock(oak, 20);
    giveStock(pine, 20);
    tools::ProcessMonitor monitor;

    EXPECT_EQ(runOptimisation(order, monitor, {}, provider()), L"");
    EXPECT_EQ(oak->patterns[0].pattern->partBatches()[0]->quantity, 3);  // kept in front
    EXPECT_EQ(placed(*oak), (std::map<std::wstring, std::int32_t>{{L"A", 10}, {L"B", 4}}));
    EXPECT_EQ(placed(*pine), (std::map<std::wstring, std::int32_t>{{L"B", 6}}));

    // A second run finds nothing to place and asks for no stock.
    stockAsked.clear();
    const auto before = oak->patterns.size();
    EXPECT_EQ(runOptimisation(order, monitor, {}, provider()), L"");
    // The list was cleared before this run, so its being empty shows that the remaining parts are
    // worked out before the stock is queried.
    EXPECT_TRUE(stockAsked.empty());
    EXPECT_EQ(oak->patterns.size(), before);
}

TEST_F(RunOptimisationTest, PassesOverATaskWithoutStockAndCutsTheOthers) {
    const auto oak = addTask(L"Дуб", {{a, 2}});
    const auto pine = addTask(L"Сосна", {{b, 2}});
    const auto ash = addTask(L"Ясень", {{b, 1}});
    giveStock(oak, 2);  // pine: no free stock that a machine can cut
    giveStock(ash, 1);
    // The pattern places an A while the task orders a B, so the B is still to be cut. The task is
    // therefore not finished, and it is the sheets, 1 − 1 = 0, that rule it out.
    ash->patterns = {{rowsPattern(sheets, {{a, 1}}), 1}};  // ash: its only sheet is used already
    RecordingOptimizer stand_in;
    stand_in.result = rowsPattern(sheets, {{a, 2}});
    tools::ProcessMonitor monitor;

    EXPECT_EQ(runOptimisation(order, monitor, {}, provider(), std::ref(stand_in)), L"");
    EXPECT_EQ(stand_in.calls.size(), 1u);
    EXPECT_EQ(oak->patterns.size(), 1u);
    EXPECT_TRUE(pine->patterns.empty());
    EXPECT_EQ(ash->patterns.size(), 1u);
    // All three materials were asked for: a lack of sheets shows only after the query, and it does
    // not end the run.
    EXPECT_EQ(stockAsked.size(), 3u);
}

TEST_F(RunOptimisationTest, ReportsAnErrorOnceAndSkipsTheRemainingTasks) {
    struct Case {
        const char* name;
        std::function<void()> fail;
        std::wstring text;
    };
    // A standard exception gives its own text, widened; a thrown int carries none, so a fixed text
    // stands for it.
    const Case cases[] = {
        {"standard", [] { throw std::runtime_error("Сбой оптимизатора"); }, L"Сбой оптимизатора"},
        {"other", [] { throw 42; }, L"Неизвестная ошибка"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case needs a fresh order, since the case before leaves tasks behind, one of them
        // with a pattern.
        order = pvn::testing::order();
        const auto oak = addTask(L"Дуб", {{a, 2}});
        const auto pine = addTask(L"Сосна", {{a, 2}});
        const auto ash = addTask(L"Ясень", {{a, 2}});
        for (const auto& task : {oak, pine, ash}) giveStock(task, 2);
        const auto done = rowsPattern(sheets, {{a, 2}});
        int calls = 0;
        const pvn::CuttingOptimizer failing = [&](const std::shared_ptr<cutting::Task>&,
                                                  const SheetBatches&, tools::ProcessMonitor&) {
            // The count goes up before the throw, so the failing call is included and calls stays
            // at 2 if pine is the last task tried.
            if (++calls == 2) test.fail();
            return std::vector<PatternBatch>{{done, 1}};
        };
        tools::ProcessMonitor monitor;

        EXPECT_EQ(runOptimisation(order, monitor, {}, provider(), failing), test.text);
        EXPECT_EQ(calls, 2);                   // the third task is skipped
        EXPECT_EQ(oak->patterns.size(), 1u);   // what was cut before the error stays
        EXPECT_TRUE(pine->patterns.empty());
        EXPECT_TRUE(ash->patterns.empty());
        EXPECT_FALSE(monitor.isRunning());     // the step process left as the error unwound
    }
}

TEST_F(RunOptimisationTest, AStockQueryErrorIsReportedLikeAnOptimiserError) {
    addTask(L"Дуб", {{a, 2}});
    tools::ProcessMonitor monitor;
    // The return type is spelled out because a body that only throws would otherwise be deduced as
    // returning void.
    const FreeStockProvider failing = [](const std::shared_ptr<Material>&) -> SheetBatches {
        throw std::runtime_error("Нет соединения");
    };
    EXPECT_EQ(runOptimisation(order, monitor, {}, failing), L"Нет соединения");
    EXPECT_FALSE(monitor.isRunning());
}

// The order has no tasks here, so the run cuts nothing and only its effect on the process-wide
// settings is left to see. The weights for costs 2.0 and 0.0 fit 0.001 + 0.4 × cost, which gives
// 0.801 and 0.001.
TEST_F(RunOptimisationTest, SetsTheOptimiserSettingsFromTheValuesReadBeforehand) {
    struct Case {
        const char* name;
        std::function<void(tools::PropertyRegistry&)> settings;
        double weight;
        double power;
        bool fast;
    };
    const Case cases[] = {
        {"no settings file", [](tools::PropertyRegistry&) {}, 0.161, 1.0, false},
        {"patternCost 2.0",
         [](tools::PropertyRegistry& registry) { registry.setDouble(L"patternCost", 2.0); }, 0.801,
         1.0, false},
        {"all three",
         [](tools::PropertyRegistry& registry) {
             registry.setDouble(L"patternCost", 0.0);
             registry.setDouble(L"power", 3.0);
             registry.setBool(L"fastAlgorithm", true);
         },
         0.001, 3.0, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        tools::PropertyRegistry registry(L"/nonexistent/app-tests/properties.xml");
        // Values are stored under the section current at the time, so it is set before the case
        // writes its own. It is then moved elsewhere, so that readAlgorithmOptions has to find the
        // right section itself and put the caller's back.
        registry.section = L"AlgorithmOptions";
        test.settings(registry);
        registry.section = L"ViewOptions";
        const AlgorithmOptions options = readAlgorithmOptions(registry);
        EXPECT_EQ(registry.section, L"ViewOptions");  // the caller's section is kept

        tools::ProcessMonitor monitor;
        EXPECT_EQ(runOptimisation(order, monitor, options, provider()), L"");
        EXPECT_NEAR(cutting::optimizerSettings().patternWeight, test.weight, 1e-12);
        EXPECT_DOUBLE_EQ(cutting::optimizerSettings().patternBuilderPower, test.power);
        EXPECT_EQ(cutting::optimizerSettings().fastAlgorithm, test.fast);
    }
}

}  // namespace
}  // namespace qz::Tavrin::testing
