// The patterns that cutting gives for fixed orders and a fixed seed, through
// "cut all tasks" and through the cut-map page's cut of one task, compared
// with the trees recorded from the optimiser as it was: a change in how a
// task is cut shows here as a different tree.
#include <gtest/gtest.h>

#include <ios>
#include <sstream>
#include <string>

#include "app/core/cut_map/task_cut.h"
#include "app/core/optimisation/optimisation_fixtures.h"
#include "app/core/optimisation/optimisation_run.h"
#include "cutting/random.h"
#include "tools/process_monitor.h"
#include "tools/text.h"

namespace qz::Tavrin::testing {
namespace {

// A tree as text, lengths exact: a leaf "(w h)", a cut
// "[type part r|n count level direction <left/bottom> <right/top>]".
void writeTree(const cutting::PatternNode* node, std::ostringstream& out) {
    if (!node) {
        out << '-';
        return;
    }
    if (node->isLeaf()) {
        out << '(';
        if (node->sheet)
            out << node->sheet->width << ' ' << node->sheet->height;
        out << ')';
        return;
    }
    const cutting::CutOperation& cut = *node->operation;
    out << '[' << cut.typeTag << ' ' << (cut.part ? tools::toNarrow(cut.part->getLabel()) : "-") << ' '
        << (cut.part && cut.part->rotated ? 'r' : 'n') << ' ' << cut.quantity << ' ' << node->cutLevel
        << ' ' << node->cutDirection << ' ';
    writeTree(node->lbNode.get(), out);
    out << ' ';
    writeTree(node->rtNode.get(), out);
    out << ']';
}

// Every task in the order of the task map, each batch on a line of its own.
std::string orderPatterns(const pvn::Order& order) {
    std::ostringstream out;
    out << std::hexfloat;
    for (const auto& [material, task] : order.tasks) {
        out << tools::toNarrow(material->name) << ":\n";
        for (const auto& batch : task->patterns) {
            out << batch.quantity << ' ';
            writeTree(batch.pattern->rootNode.get(), out);
            out << '\n';
        }
    }
    return out.str();
}

class TaskCuttingTest : public OptimisationTest {
protected:
    // Two boards: oak with a pattern of its own already and parts that do
    // not fill a sheet evenly, pine on two formats with rotatable parts.
    void buildOrder() {
        const auto c = cutting::makePartScheme(L"C", L"", false, 0.73, 0.41);
        const auto d = cutting::makePartScheme(L"D", L"", true, 0.61, 0.25);
        const auto e = cutting::makePartScheme(L"E", L"", true, 0.9, 0.35);
        oak = addTask(L"Дуб", {{a, 7}, {c, 5}, {d, 6}});
        pine = addTask(L"Сосна", {{b, 9}, {d, 4}, {e, 3}});
        oak->patterns = {{pvn::testing::rowsPattern(sheets, {{a, 3}}), 1}};
        giveStock(oak, 6);
        giveStock(pine, 2);
        giveStock(pine, 3, cutting::testing::format(tool, 2.8, 2.07));
    }

    std::shared_ptr<pvn::OrderTask> oak;
    std::shared_ptr<pvn::OrderTask> pine;
};

// Oak: the kept pattern, then the optimiser's; pine on both formats.
const char* const recordedPatterns =
    "Дуб:\n"
    "1 [0 A n 3 0 3 (0x1p+1 0x1.645a1cac08312p-1) (0x1.f3b645a1cac08p-2 0x1.3333333333333p-2)]\n"
    "1 [1 C n 2 0 3 (0x1.75c28f5c28f5cp-1 0x1.604189374bc6cp-3) [0 D n 2 0 2 [1 D r 1 1 1 (0x1p-2 0x1.0e5604189374cp-3) [1 D r 1 2 2 (0x1p-2 0x1.0e5604189374cp-3) [1 D r 1 2 2 (0x1p-2 0x1.0e5604189374cp-3) [1 A n 2 2 2 (0x1p-1 0x1.1a9fbe76c8b44p-3) (0x1p-58 0x1.7df3b645a1cacp-1)]]]] (0x1.374bc6a7ef9ep-5 0x1p-2)]]\n"
    "1 [0 C n 2 0 3 [1 D n 1 0 1 [0 A n 1 2 1 (0x1.3851eb851eb85p-1 0x1.cac083126e991p-6) (0x1.b22d0e5604188p-4 0x1.3333333333333p-2)] [1 C n 1 1 2 (0x1.75c28f5c28f5cp-1 0x1.604189374bc6ep-3) (0x1.4dd2f1a9fbe78p-1 0x1.2c083126e978ep-1)]] [0 A n 1 1 2 (0x1.10624dd2f1aap-1 0x1.b22d0e5604188p-4) (0x1.cac083126e981p-6 0x1.3333333333333p-2)]]\n"
    "Сосна:\n"
    "1 [1 E r 1 0 3 (0x1.6666666666666p-2 0x1.89374bc6a7ef8p-4) [0 B n 4 0 2 [3 D n 3 1 1 (0x1.a5604189374bcp+0 0x1.16872b020c4ap-5) [1 E n 2 2 2 (0x1.ccccccccccccdp-1 0x1.99999999999ap-5) (0x1.0624dd2f1a9fcp-3 0x1.84189374bc6a8p-1)]] (0x1.eb851eb851e81p-6 0x1.999999999999ap-3)]]\n"
    "1 [1 B n 4 0 3 (0x1.999999999999ap-2 0x1.78d4fdf3b6458p-3) [1 B n 1 0 2 [1 D r 1 1 1 (0x1p-2 0x1.74bc6a7ef9db4p-3) (0x1.2b020c49ba5e4p-3 0x1.978d4fdf3b646p-1)] (0x1.3126e978d4fep+0 0x1p+0)]]\n";

TEST_F(TaskCuttingTest, CutAllTasksGivesTheRecordedTrees) {
    buildOrder();
    tools::ProcessMonitor monitor;
    cutting::seedOptimizerRandom(7);
    ASSERT_EQ(runOptimisation(order, monitor, {}, provider()), L"");
    EXPECT_EQ(orderPatterns(*order), recordedPatterns);
}

TEST_F(TaskCuttingTest, TheShownTasksCutOneByOneGiveTheSameTrees) {
    buildOrder();
    tools::ProcessMonitor monitor;
    cutting::seedOptimizerRandom(7);
    for (const auto& [material, task] : order->tasks) cutShownTask(*task, stock[material], monitor, {});
    EXPECT_EQ(orderPatterns(*order), recordedPatterns);
}

}  // namespace
}  // namespace qz::Tavrin::testing
