#include "app/core/snapshots/state_history.h"

#include <string>

#include "tools/errors.h"

namespace qz::Tavrin {

std::shared_ptr<std::ostream> StateHistory::push(Stack& stack) {
    // Writing starts at offset 0 over the zero bytes; the snapshot format
    // delimits itself, so a reader never reaches what the writer left over.
    auto stream = std::make_shared<std::stringstream>(
        std::string(reservedBytes, '\0'),
        std::ios::in | std::ios::out | std::ios::binary);
    stack.push_back(stream);
    return stream;
}

std::shared_ptr<std::istream> StateHistory::pop(Stack& stack) {
    QZ_ASSERT(!stack.empty());
    std::shared_ptr<std::stringstream> stream = stack.back();
    stream->clear();
    stream->seekg(0, std::ios::beg);
    stack.pop_back();
    return stream;
}

std::shared_ptr<std::ostream> StateHistory::pushUndoStream(bool clearRedo) {
    if (clearRedo) redoStack.clear();
    return push(undoStack);
}

std::shared_ptr<std::ostream> StateHistory::pushRedoStream() { return push(redoStack); }

std::shared_ptr<std::istream> StateHistory::popUndoStream() { return pop(undoStack); }

std::shared_ptr<std::istream> StateHistory::popRedoStream() { return pop(redoStack); }

}  // namespace qz::Tavrin
