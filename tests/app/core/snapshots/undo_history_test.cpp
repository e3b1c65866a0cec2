/*
 * Drives a page state (pattern batches and an index) through undo and redo: a snapshot is written
 * to a stream pushed on the history, the state is edited, and the popped stream is read back over
 * it. Writer and reader share a weak cache keyed by type name and id, so a pattern that is still
 * held is refilled in place, while one that has died is made anew under its old key. Restored
 * content is mostly judged by comparing bytesOf before and after, and identity by comparing
 * pointers. What a test keeps alive therefore decides which path the reader takes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/snapshots/snapshot_fixtures.h"

namespace qz::Tavrin::testing {
namespace {

using cutting::PartScheme;
using cutting::Pattern;
using cutting::SheetScheme;
using pvn::testing::rowsPattern;

// Patterns on a 2.0 × 1.0 format, kerf 0.004, parts of 0.5 × 0.3.
class UndoHistoryTest : public ::testing::Test {
protected:
    // The body runs after the member initialisers below, so tool, sheets and a already exist when
    // the model is set up.
    UndoHistoryTest() { pvn::testing::setUpModel(); }

    // Gives a new pattern with no other owner, so it dies with the batch it is put in unless the
    // test holds it too.
    std::shared_ptr<Pattern> pattern(std::int32_t count) { return rowsPattern(sheets, {{a, count}}); }

    // Declared before sheets, whose initialiser uses it; members are initialised in the order of
    // declaration.
    std::shared_ptr<cutting::Tool> tool = cutting::testing::machine(0.004);
    std::shared_ptr<SheetScheme> sheets = cutting::testing::format(tool, 2.0, 1.0);
    std::shared_ptr<PartScheme> a = cutting::makePartScheme(L"A", L"", false, 0.5, 0.3);
};

std::vector<std::int32_t> quantities(const Batches& batches) {
    std::vector<std::int32_t> result;
    for (const auto& batch : batches) result.push_back(batch.quantity);
    return result;
}

TEST_F(UndoHistoryTest, UndoAndRedoWalkTheStatesInOrder) {
    // State n: index n and n batches of quantities 1..n.
    UndoablePage page;
    // Returns the edit instead of making it, with n copied into the closure. Part count and
    // quantity are both q, so goTo(2) leaves batches of 1 and 2 with index 2.
    const auto goTo = [this](std::int32_t n) {
        return [this, n](PageState& state) {
            state.index = n;
            state.batches.clear();
            for (std::int32_t q = 1; q <= n; ++q) state.batches.emplace_back(pattern(q), q);
        };
    };
    enum Command { change1, change2, change3, undo, redo };
    struct Step {
        Command command;
        // What undo() or redo() must return; change() returns nothing, so its rows hold true.
        bool done;
        std::int32_t state;
        bool canUndo;
        bool canRedo;
    };
    // The rows run on one page, so each depends on those before it. After change3 an undo gives
    // state 1, not 2: the change was made from state 1, and state 2 stood on the redo stack that
    // the change emptied.
    const Step steps[] = {
        {change1, true, 1, true, false},
        {change2, true, 2, true, false},
        {undo, true, 1, true, true},   // the state before the second change
        {undo, true, 0, false, true},  // the state before the first
        {undo, false, 0, false, true},
        {redo, true, 1, true, true},   // redo keeps the rest of the redo stack
        {redo, true, 2, true, false},
        {redo, false, 2, true, false},
        {undo, true, 1, true, true},
        {change3, true, 3, true, false},  // a change after undo empties the redo stack
        {redo, false, 3, true, false},
        {undo, true, 1, true, true},
        {undo, true, 0, false, true},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const Step& step = steps[i];
        bool done = true;
        switch (step.command) {
            case change1: page.change(goTo(1)); break;
            case change2: page.change(goTo(2)); break;
            case change3: page.change(goTo(3)); break;
            case undo: done = page.undo(); break;
            case redo: done = page.redo(); break;
        }
        EXPECT_EQ(done, step.done);
        // Checked after refused commands too: an undo or redo that returns false must leave the
        // state as it was.
        EXPECT_EQ(page.state.index, step.state);
        std::vector<std::int32_t> expected;
        for (std::int32_t q = 1; q <= step.state; ++q) expected.push_back(q);
        EXPECT_EQ(quantities(page.state.batches), expected);
        EXPECT_EQ(page.history.canUndo(), step.canUndo);
        EXPECT_EQ(page.history.canRedo(), step.canRedo);
    }
}

TEST_F(UndoHistoryTest, ADiscardedSnapshotLeavesTheRedoStackEmptied) {
    UndoablePage page;
    page.change([](PageState& state) { state.index = 1; });
    ASSERT_TRUE(page.undo());
    // The redo entry must exist here, or the last check would pass without the push having emptied
    // anything.
    ASSERT_TRUE(page.history.canRedo());
    // A change that fails after its snapshot: the snapshot is popped unread.
    page.history.pushUndoStream(true);
    // The earlier undo left the undo stack empty, so this pop takes off just the abandoned
    // snapshot. Popping does not bring the redo entry back.
    page.history.popUndoStream();
    EXPECT_FALSE(page.history.canUndo());
    EXPECT_FALSE(page.history.canRedo());
}

TEST_F(UndoHistoryTest, AHeldPatternKeepsItsIdentityAndGetsItsContentBack) {
    for (const bool staticTyping : {true, false}) {
        SCOPED_TRACE(staticTyping);
        UndoablePage page(staticTyping);
        const auto held = pattern(3);  // as a view holds the shown pattern
        page.state.batches = {{held, 2}};
        const std::string before = bytesOf(page.state);

        // Edits the shared pattern in place, so the snapshot has to carry its content; a stored
        // pointer would show the cleared pattern after undo.
        page.change([](PageState& state) {
            state.batches[0].pattern->rootNode->clear();
            state.batches[0].quantity = 5;
        });
        // Without a real difference here the equality after undo would prove nothing.
        ASSERT_NE(bytesOf(page.state), before);

        ASSERT_TRUE(page.undo());
        ASSERT_EQ(page.state.batches.size(), 1u);
        EXPECT_EQ(page.state.batches[0].pattern, held);
        EXPECT_EQ(bytesOf(page.state), before);
        EXPECT_EQ(held->partBatches().size(), 1u);  // the view sees three parts again
        // The three equal parts stand as one part batch of quantity 3, hence one batch above.
        EXPECT_EQ(held->partBatches()[0]->quantity, 3);

        ASSERT_TRUE(page.redo());
        EXPECT_EQ(page.state.batches[0].pattern, held);
        EXPECT_EQ(page.state.batches[0].quantity, 5);
        EXPECT_TRUE(held->partBatches().empty());
    }
}

TEST_F(UndoHistoryTest, ARemovedPatternComesBackAsANewObjectUnderItsKey) {
    UndoablePage page;
    page.state.batches = {{pattern(2), 1}};
    const std::int32_t key = page.state.batches[0].pattern->getId();
    // Weak, so that the test itself does not keep the pattern alive.
    const std::weak_ptr<Pattern> removed = page.state.batches[0].pattern;
    const std::string before = bytesOf(page.state);

    page.change([](PageState& state) { state.batches.clear(); });
    // If something still held the pattern, the reader would find it in the cache and the case of a
    // new object would go untested.
    ASSERT_TRUE(removed.expired());

    ASSERT_TRUE(page.undo());
    ASSERT_EQ(page.state.batches.size(), 1u);
    const auto& back = page.state.batches[0].pattern;
    ASSERT_TRUE(back);
    EXPECT_EQ(back->peekId(), key);
    EXPECT_EQ(bytesOf(page.state), before);
    const std::wstring& typeName = cutting::PatternClass::instance().getTypeName();
    ASSERT_TRUE(page.cache->contains(typeName, key));
    EXPECT_EQ(page.cache->find(typeName, key).get(), back.get());
}

TEST_F(UndoHistoryTest, APatternSharedByTwoBatchesIsReadBackAsOneObject) {
    for (const bool staticTyping : {true, false}) {
        SCOPED_TRACE(staticTyping);
        auto cache = std::make_shared<Cache>();
        PageState state;
        const auto shared = pattern(2);
        // The shared pattern stands first and third. After the clear below it lives on through the
        // local pointer while the middle one dies, so a single read both reuses an object and
        // makes one.
        state.batches = {{shared, 1}, {pattern(1), 1}, {shared, 3}};
        StateHistory history;
        writeSnapshot(history.pushUndoStream(true), state, cache, staticTyping);
        const std::string before = bytesOf(state);
        state.batches.clear();

        readSnapshot(history.popUndoStream(), state, cache, staticTyping);
        ASSERT_EQ(state.batches.size(), 3u);
        EXPECT_EQ(state.batches[0].pattern, shared);  // still held here: the same object
        EXPECT_EQ(state.batches[0].pattern, state.batches[2].pattern);
        EXPECT_NE(state.batches[0].pattern, state.batches[1].pattern);
        EXPECT_EQ(bytesOf(state), before);
    }
}

TEST_F(UndoHistoryTest, AnEmptyVectorIsRestoredEmptyWhateverTheVectorHeld) {
    UndoablePage page;
    page.state.index = 4;
    // The snapshot holds no batches and index 4; reading it must drop the two batches added here,
    // not merely leave the vector alone.
    page.change([this](PageState& state) {
        state.batches = {{pattern(1), 1}, {pattern(2), 2}};
        state.index = 0;
    });
    ASSERT_TRUE(page.undo());
    EXPECT_TRUE(page.state.batches.empty());
    EXPECT_EQ(page.state.index, 4);
}

TEST_F(UndoHistoryTest, ASnapshotLargerThanItsReservedBufferIsReadBackWhole) {
    auto cache = std::make_shared<Cache>();
    StateHistory history;
    PageState state;
    // Part counts cycle through 1, 2, 3 and quantities run from 1 to 300, so a lost or misplaced
    // batch changes the bytes.
    for (std::int32_t i = 0; i < 300; ++i) state.batches.emplace_back(pattern(1 + i % 3), 1 + i);
    state.index = 299;
    const std::string before = bytesOf(state);
    // Keeps the test meaningful if the reserve is raised: the snapshot has to outgrow it.
    ASSERT_GT(before.size(), StateHistory::reservedBytes);

    const auto stream = history.pushUndoStream(true);
    writeSnapshot(stream, state, cache);
    // No pattern is shared here, and the cached writer is expected to put out as many bytes as the
    // plain one.
    EXPECT_EQ(static_cast<std::size_t>(stream->tellp()), before.size());
    state = PageState();  // every pattern dies: all are read back as new objects

    readSnapshot(history.popUndoStream(), state, cache);
    EXPECT_EQ(state.batches.size(), 300u);
    EXPECT_EQ(bytesOf(state), before);
}

TEST_F(UndoHistoryTest, TakingASnapshotGivesAPatternWithoutAKeyItsKey) {
    auto cache = std::make_shared<Cache>();
    PageState state;
    state.batches = {{pattern(1), 1}};
    const auto& unkeyed = state.batches[0].pattern;
    // peekId shows that the key is still 0 before the snapshot is written.
    ASSERT_EQ(unkeyed->peekId(), 0);
    StateHistory history;
    writeSnapshot(history.pushUndoStream(true), state, cache);
    EXPECT_GT(unkeyed->peekId(), 0);
    EXPECT_EQ(cache->find(cutting::PatternClass::instance().getTypeName(), unkeyed->peekId()).get(),
              unkeyed.get());
}

TEST_F(UndoHistoryTest, ADeadCacheEntryIsReplacedByWriterAndReader) {
    const std::wstring& typeName = cutting::PatternClass::instance().getTypeName();
    auto cache = std::make_shared<Cache>();
    std::int32_t key = 0;
    {
        PageState gone;
        gone.batches = {{pattern(1), 1}};
        key = gone.batches[0].pattern->getId();
        // The stream is thrown away; the call is made for the cache entry, which outlives the
        // pattern once the block ends.
        writeSnapshot(std::make_shared<std::ostringstream>(), gone, cache);
    }
    // An entry whose object has died counts as not contained.
    ASSERT_FALSE(cache->contains(typeName, key));

    // Written: another object under the same key takes the dead entry.
    PageState state;
    state.batches = {{pattern(2), 1}};
    // Forces the dead entry's key on a different object, so the writer meets an entry that is
    // taken but expired.
    state.batches[0].pattern->setId(key);
    StateHistory history;
    writeSnapshot(history.pushUndoStream(true), state, cache);
    EXPECT_EQ(cache->find(typeName, key).get(), state.batches[0].pattern.get());

    // Read: the entry is dead again, so the reader makes and enters a new one.
    const std::string before = bytesOf(state);
    state = PageState();
    ASSERT_FALSE(cache->contains(typeName, key));
    readSnapshot(history.popUndoStream(), state, cache);
    EXPECT_EQ(cache->find(typeName, key).get(), state.batches[0].pattern.get());
    EXPECT_EQ(bytesOf(state), before);
}

TEST_F(UndoHistoryTest, APoppedStreamReadsFromItsStartWhatWasWritten) {
    // The undo stream is pushed first because pushUndoStream(true) empties the redo stack and
    // would drop a redo entry pushed before it.
    StateHistory history;
    *history.pushUndoStream(true) << "first";
    *history.pushRedoStream() << "second";
    std::string word;
    *history.popRedoStream() >> word;
    // Just the first characters are compared, so anything that follows the word in the stream's
    // buffer does not matter.
    EXPECT_EQ(word.substr(0, 6), "second");
    *history.popUndoStream() >> word;
    EXPECT_EQ(word.substr(0, 5), "first");
    EXPECT_FALSE(history.canUndo() || history.canRedo());
}

}  // namespace
}  // namespace qz::Tavrin::testing
