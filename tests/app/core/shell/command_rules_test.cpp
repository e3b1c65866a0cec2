/*
 * Pins down which menu commands are enabled for a given frame state, and how item ids map to task
 * and report indexes and back. The enable tests feed isEnabled a FrameState holding the order's
 * state, the run, the task page and the supplied windows and imports. The id tests walk the edges
 * of both ranges and then check that the fixed commands stay outside them.
 */
#include "app/core/shell/command_rules.h"

#include <gtest/gtest.h>

#include <set>

namespace qz::Tavrin::commands {
namespace {

// One row of the enable table. The states leave out their supplied member, so its defaults apply,
// under which the window and imports count as present.
struct EnableCase {
    const char* name;
    FrameState state;
    bool cutCurrent;
    bool cutAll;
    bool imports;
};

// Cutting needs a waiting order (state 0) and no run in progress; cutting the current task also
// needs a task page that can cut. Imports look at the order state alone here, so they stay enabled
// during a run.
TEST(CommandRulesTest, EnableRulesFollowTheOrderStateAndTheRun) {
    // orderState, orderHasParts, runInProgress, taskPageShown, taskPageCanCut
    const EnableCase cases[] = {
        {"empty waiting order", {0, false, false, false, false}, false, false, true},
        // Tasks not built yet (after forming or an import): the run builds them.
        {"waiting order with parts", {0, true, false, false, false}, false, true, true},
        {"task page that can cut", {0, true, false, true, true}, true, true, true},
        {"task page that cannot cut", {0, true, false, true, false}, false, true, true},
        {"can-cut flag without a task page", {0, true, false, false, true}, false, true, true},
        {"in production", {1, true, false, true, false}, false, false, false},
        {"ready", {2, true, false, false, false}, false, false, false},
        {"run in progress", {0, true, true, true, true}, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isEnabled(cutCurrentTask, c.state), c.cutCurrent);
        EXPECT_EQ(isEnabled(cutAllTasks, c.state), c.cutAll);
        for (int id : {importMenu, importClipboard, importText, importPreviousVersion,
                       importTransferFile})
            EXPECT_EQ(isEnabled(id, c.state), c.imports);
    }
    // The result is optional: for these two commands isEnabled gives no answer, which differs from
    // answering false.
    EXPECT_FALSE(isEnabled(saveOrder, {}).has_value());
    EXPECT_FALSE(isEnabled(newOrder, {1, true, true, true, true, {}}).has_value());
}

// A command whose window or import is not supplied is disabled, whatever the order.
TEST(CommandRulesTest, CommandsWithoutTheirWindowOrImportAreDisabled) {
    struct Case {
        int id;
        // A pointer to member lets one loop switch off each flag in turn.
        bool Supplied::*supply;
    };
    const Case cases[] = {
        {openOrder, &Supplied::ordersDialog},
        {importClipboard, &Supplied::clipboardImport},
        {importText, &Supplied::textImport},
        {importPreviousVersion, &Supplied::previousVersionImport},
        {importTransferFile, &Supplied::transferImport},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A fresh state for each case, so that a flag cleared for the previous command does not
        // carry over.
        FrameState state;
        EXPECT_EQ(isEnabled(c.id, state), true);
        state.supplied.*c.supply = false;
        EXPECT_EQ(isEnabled(c.id, state), false);
        // The others stay as they were.
        for (const Case& other : cases) {
            if (other.id != c.id) {
                EXPECT_EQ(isEnabled(other.id, state), true);
            }
        }
    }
    FrameState nothing;
    nothing.supplied = {false, false, false, false, false};
    EXPECT_EQ(isEnabled(importMenu, nothing), true);  // the submenu follows the order alone
    nothing.orderState = 1;
    EXPECT_EQ(isEnabled(openOrder, nothing), false);
}

// Both ranges hold 257 ids, for indexes 0 to 256. Tasks run from 32773 to 32773 + 256 = 33029 and
// reports from 33039 to 33295, each less idOffset. Index 257 gives no id, since a task with it
// would land on 33030, outside its range.
TEST(CommandRulesTest, ItemIdsStayInTheirRanges) {
    EXPECT_EQ(taskItemId(0), 32773 - idOffset);
    EXPECT_EQ(taskItemId(256), 33029 - idOffset);
    EXPECT_FALSE(taskItemId(257));
    EXPECT_FALSE(taskItemId(100000));
    EXPECT_EQ(reportItemId(0), 33039 - idOffset);
    EXPECT_EQ(reportItemId(256), 33295 - idOffset);
    EXPECT_FALSE(reportItemId(257));
    // The way back must refuse the ids just outside: 33030 is one past the last task, 33038 one
    // before the first report and 33296 one past the last.
    EXPECT_EQ(taskIndexOf(33029 - idOffset), 256u);
    EXPECT_FALSE(taskIndexOf(33030 - idOffset));
    EXPECT_FALSE(reportIndexOf(33038 - idOffset));
    EXPECT_EQ(reportIndexOf(33039 - idOffset), 0u);
    EXPECT_FALSE(reportIndexOf(33296 - idOffset));

    // No fixed command lies in either range, and all ids differ.
    const int fixed[] = {newOrder, openOrder, saveOrder, importMenu, importClipboard, importText,
                         importPreviousVersion, importTransferFile, exitProgram, cutCurrentTask,
                         cutAllTasks, options, helpContents, about, orderParameters,
                         orderContent, tools, substitutions, materials, parts, sheets, items};
    std::set<int> seen;
    for (int id : fixed) {
        // The second member of what insert returns is false when the id was already there, so a
        // duplicate fails here and is printed.
        EXPECT_TRUE(seen.insert(id).second) << id;
        EXPECT_FALSE(taskIndexOf(id)) << id;
        EXPECT_FALSE(reportIndexOf(id)) << id;
    }
}

}  // namespace
}  // namespace qz::Tavrin::commands
