/*
 * Converts between list positions and menu command ids, and decides from a frame's state whether a
 * command is enabled. An empty result means that the index or id lies outside its range, or that
 * the command has no rule here.
 */
#include "app/shell/command_rules.h"

namespace qz::Tavrin::commands {
namespace {

std::optional<int> itemInRange(std::size_t index, int first, int last) {
    // Compared unsigned before the cast, so a huge index cannot wrap into the range. Both ends
    // count: for ids 10 to 14, index 4 gives 14 and index 5 gives nothing.
    if (index > static_cast<std::size_t>(last - first)) return std::nullopt;
    return first + static_cast<int>(index);
}

std::optional<std::size_t> indexInRange(int id, int first, int last) {
    if (id < first || id > last) return std::nullopt;
    return static_cast<std::size_t>(id - first);
}

}  // namespace

std::optional<int> taskItemId(std::size_t index) { return itemInRange(index, firstTask, lastTask); }
std::optional<int> reportItemId(std::size_t index) {
    return itemInRange(index, firstReport, lastReport);
}
std::optional<std::size_t> taskIndexOf(int id) { return indexInRange(id, firstTask, lastTask); }
std::optional<std::size_t> reportIndexOf(int id) {
    return indexInRange(id, firstReport, lastReport);
}

std::optional<bool> isEnabled(int id, const FrameState& state) {
    // Cutting all tasks and importing need order state 0; cutting the current task does not look
    // at it.
    const bool waiting = state.orderState == 0;
    switch (id) {
        case cutCurrentTask:
            // During a run the tasks belong to the worker: nothing is asked of the page.
            return !state.runInProgress && state.taskPageShown && state.taskPageCanCut;
        case cutAllTasks:
            return !state.runInProgress && state.orderHasTasks && waiting;
        case importMenu:
        case importClipboard:
        case importText:
        case importPreviousVersion:
        case importTransferFile:
            return waiting;
        default:
            // Differs from false: the caller learns that no rule applies, not that the command is
            // disabled.
            return std::nullopt;
    }
}

}  // namespace qz::Tavrin::commands
