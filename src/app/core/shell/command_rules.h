#pragma once
// The main frame's command and selector item identifiers, and the rules that
// enable its commands by the state of the current order and of a run.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace qz::Tavrin::commands {

// The toolkit refuses menu ids from 32767 up: the program's command numbers
// (33038 for New, ...) are kept, moved down by this much.
constexpr int idOffset = 16384;

// Menu commands.
constexpr int newOrder = 33038 - idOffset;
constexpr int openOrder = 33037 - idOffset;
constexpr int saveOrder = 33036 - idOffset;
constexpr int importMenu = 33297 - idOffset;
constexpr int importClipboard = 33296 - idOffset;
constexpr int importText = 33304 - idOffset;
constexpr int importPreviousVersion = 33303 - idOffset;
constexpr int importTransferFile = 33305 - idOffset;
constexpr int exitProgram = 32769 - idOffset;
constexpr int cutCurrentTask = 33312 - idOffset;
constexpr int cutAllTasks = 33313 - idOffset;
constexpr int options = 33299 - idOffset;
constexpr int helpContents = 33301 - idOffset;
constexpr int about = 33300 - idOffset;

// Selector items.
constexpr int orderParameters = 32771 - idOffset;
constexpr int orderContent = 32772 - idOffset;
constexpr int firstTask = 32773 - idOffset;
constexpr int lastTask = 33029 - idOffset;
constexpr int tools = 33030 - idOffset;
constexpr int substitutions = 33031 - idOffset;
constexpr int materials = 33032 - idOffset;
constexpr int parts = 33033 - idOffset;
constexpr int sheets = 33034 - idOffset;
constexpr int items = 33035 - idOffset;
constexpr int firstReport = 33039 - idOffset;
constexpr int lastReport = 33295 - idOffset;

// The command a page receives to cut the task it shows.
constexpr int cutShownTask = 4099;

// The item of task i, or nothing when i lies beyond the task range: an item
// id never spills into the next command's range.
std::optional<int> taskItemId(std::size_t index);
std::optional<int> reportItemId(std::size_t index);
// The index of a task or report item id, or nothing for another id.
std::optional<std::size_t> taskIndexOf(int id);
std::optional<std::size_t> reportIndexOf(int id);

// Which windows and imports of later parts of the program are supplied; a
// command whose window or import is missing is disabled.
struct Supplied {
    bool ordersDialog = true;
    bool clipboardImport = true;
    bool textImport = true;
    bool previousVersionImport = true;
    bool transferImport = true;
};

// What the enable rules look at.
struct FrameState {
    std::int32_t orderState = 0;  // 0 waiting, 1 in production, 2 ready
    bool orderHasParts = false;   // the tasks are rebuilt from them before a run
    bool runInProgress = false;
    bool taskPageShown = false;   // the right pane holds a cut-map page
    bool taskPageCanCut = false;  // asked only when such a page is shown
    Supplied supplied;
};

// Whether the command is enabled; nothing for an id these rules leave alone.
std::optional<bool> isEnabled(int id, const FrameState& state);

}  // namespace qz::Tavrin::commands
