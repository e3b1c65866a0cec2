#pragma once
// A page's undoable state (a task's pattern batches and the current pattern
// index) with the moves that the cut-map page makes on it, for the tests of
// the snapshot serializers and the undo history.
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/snapshots/cached_output_stream_serializer.h"
#include "app/core/snapshots/refresh_stream_serializer.h"
#include "app/core/snapshots/state_history.h"
#include "cutting/cutting_classes.h"
#include "pvn/fixtures.h"

namespace qz::Tavrin::testing {

using Batches = std::vector<cutting::PatternBatch>;
using BatchesClass = meta::VectorClass<cutting::PatternBatchClass>;
using Cache = persistence::WeakControlledValueRegistry;

struct PageState {
    Batches batches;
    std::int32_t index = 0;
};

inline void writeSnapshot(const std::shared_ptr<std::ostream>& stream, PageState& state,
                          const std::shared_ptr<Cache>& cache, bool staticTyping = true) {
    CachedOutputStreamSerializer writer(nullptr, stream, staticTyping, cache);
    BatchesClass::instance().accept(writer, &state.batches);
    meta::IntClass::instance().accept(writer, &state.index);
}

inline void readSnapshot(const std::shared_ptr<std::istream>& stream, PageState& state,
                         const std::shared_ptr<Cache>& cache, bool staticTyping = true) {
    RefreshStreamSerializer reader(nullptr, stream, staticTyping, cache);
    BatchesClass::instance().accept(reader, &state.batches);
    meta::IntClass::instance().accept(reader, &state.index);
}

// The bytes of the state as the plain writer gives them: equal bytes, equal
// content (keys included).
inline std::string bytesOf(PageState& state) {
    auto stream = std::make_shared<std::ostringstream>();
    persistence::OutputStreamSerializer writer(nullptr, stream, true);
    BatchesClass::instance().accept(writer, &state.batches);
    meta::IntClass::instance().accept(writer, &state.index);
    return stream->str();
}

// Change, undo and redo as the cut-map page drives its history.
class UndoablePage {
public:
    explicit UndoablePage(bool staticTyping = true) : staticTyping_(staticTyping) {}

    void change(const std::function<void(PageState&)>& edit) {
        writeSnapshot(history.pushUndoStream(true), state, cache, staticTyping_);
        edit(state);
    }
    bool undo() {
        if (!history.canUndo()) return false;
        writeSnapshot(history.pushRedoStream(), state, cache, staticTyping_);
        readSnapshot(history.popUndoStream(), state, cache, staticTyping_);
        return true;
    }
    bool redo() {
        if (!history.canRedo()) return false;
        writeSnapshot(history.pushUndoStream(false), state, cache, staticTyping_);
        readSnapshot(history.popRedoStream(), state, cache, staticTyping_);
        return true;
    }

    PageState state;
    StateHistory history;
    std::shared_ptr<Cache> cache = std::make_shared<Cache>();

private:
    bool staticTyping_;
};

}  // namespace qz::Tavrin::testing
