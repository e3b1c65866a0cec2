#pragma once
// The undo and redo history of a page: two stacks of in-memory snapshot
// streams. A snapshot is written into a stream that already sits on its
// stack, and read back from the start when it is popped.
#include <istream>
#include <memory>
#include <ostream>
#include <sstream>
#include <vector>

namespace qz::Tavrin {

class StateHistory {
public:
    // When clearRedo is set the redo stack is emptied first (a new change
    // makes the undone states unreachable). The stream is on the undo stack
    // already: what the caller writes into it is what popUndoStream yields.
    std::shared_ptr<std::ostream> pushUndoStream(bool clearRedo);
    std::shared_ptr<std::ostream> pushRedoStream();
    // The top snapshot, positioned at its start and taken off its stack.
    // The stack must not be empty (check canUndo / canRedo first).
    std::shared_ptr<std::istream> popUndoStream();
    std::shared_ptr<std::istream> popRedoStream();

    bool canUndo() const { return !undoStack.empty(); }
    bool canRedo() const { return !redoStack.empty(); }

    // Each stream starts over this many zero bytes, so that a snapshot of
    // ordinary size is written without growing its buffer.
    static constexpr std::size_t reservedBytes = 64 * 1024;

private:
    using Stack = std::vector<std::shared_ptr<std::stringstream>>;
    static std::shared_ptr<std::ostream> push(Stack& stack);
    static std::shared_ptr<std::istream> pop(Stack& stack);

    Stack undoStack;
    Stack redoStack;
};

}  // namespace qz::Tavrin
