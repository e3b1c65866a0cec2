#include "app/core/shell/command_rules.h"

namespace qz::Tavrin::commands {
namespace {

std::optional<int> itemInRange(std::size_t index, int first, int last) {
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
    const bool waiting = state.orderState == 0;
    switch (id) {
        case cutCurrentTask:
            // During a run the tasks belong to the worker: nothing is asked of the page.
            return !state.runInProgress && state.taskPageShown && state.taskPageCanCut;
        case cutAllTasks:
            // The run rebuilds the tasks from the parts first, so the parts decide,
            // not a task map that may be stale or emptied by a new forming.
            return !state.runInProgress && state.orderHasParts && waiting;
        case openOrder:
            return state.supplied.ordersDialog;
        case importMenu:
            return waiting;
        case importClipboard:
            return waiting && state.supplied.clipboardImport;
        case importText:
            return waiting && state.supplied.textImport;
        case importPreviousVersion:
            return waiting && state.supplied.previousVersionImport;
        case importTransferFile:
            return waiting && state.supplied.transferImport;
        default:
            return std::nullopt;
    }
}

}  // namespace qz::Tavrin::commands
