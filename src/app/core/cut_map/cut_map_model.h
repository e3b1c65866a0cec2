#pragma once
// What the cut-map page does with one task of the current order, apart from
// its window: the shown pattern, zoom and navigation, the page's texts, the
// sheet formats still free, the commands that change the task's patterns
// with their undo and redo snapshots, and which tools are enabled.
#include <memory>
#include <string>
#include <vector>

#include "app/core/snapshots/state_history.h"
#include "persistence/value_registry.h"
#include "pvn/order_task.h"

namespace qz::Tavrin {

class CutMapModel {
public:
    static constexpr int maxZoom = 10;
    static constexpr int maxQuantity = 1000;

    // freeStock: the material's free stock as loaded when the page opened.
    // cache: the registry of live objects through which undo restores the
    // patterns that are still shown (the application's one).
    CutMapModel(std::shared_ptr<pvn::OrderTask> task, bool readOnly, pvn::SheetBatches freeStock,
                std::shared_ptr<persistence::WeakControlledValueRegistry> cache);

    const std::shared_ptr<pvn::OrderTask>& task() const { return task_; }
    bool isReadOnly() const { return readOnly_; }
    int zoom() const { return zoom_; }
    int currentIndex() const { return currentIndex_; }
    bool hasCurrentPattern() const;
    // The pattern of the batch at the current index, or none.
    std::shared_ptr<cutting::Pattern> currentPattern() const;
    const pvn::SheetBatches& freeStock() const { return freeStock_; }
    // The free stock less what the task's patterns use, most sheets first
    // (ties in the stock's order).
    const pvn::SheetBatches& sheetFormats() const { return sheetFormats_; }
    void refreshSheetFormats();
    // The free sheets of that format, 0 when it is not among sheetFormats.
    std::int32_t sheetQuantity(const std::shared_ptr<cutting::SheetScheme>& scheme) const;
    const StateHistory& history() const { return history_; }

    // Texts of the page.
    std::wstring patternNumberText() const;  // "#3", "#" without a pattern
    std::wstring yieldText() const;          // "71.4%", "%"
    std::wstring quantityText() const;       // the batch's quantity, empty
    std::wstring patternsCountText() const;
    std::wstring sheetsCountText() const;
    std::wstring yieldTotalText() const;  // "total (free)"
    std::wstring yieldTrueText() const;   // the same without the last batch
    // Item 0 the shown pattern's sheet, then one per free format.
    std::vector<std::wstring> sheetChoiceItems() const;
    std::vector<std::wstring> patternMenuItems() const;
    // The parts still to place (negative: placed beyond the order), all of
    // them with showAll, else those whose balance is not zero.
    std::vector<cutting::PartBatchScheme> partRows(bool showAll) const;

    // Navigation; true when something changed.
    bool nextPattern();
    bool previousPattern();
    bool zoomIn();
    bool zoomOut();
    bool selectPattern(int index);

    // Changes of the task, each after its undo snapshot; true when done.
    bool addPattern();
    bool deletePattern();
    bool deleteAllPatterns();
    // Values outside 1..1000 and the present one are ignored; more than the
    // free sheets of the format allow is cut down to them.
    bool setQuantity(int value);
    enum class CopyResult { unchanged, copied, refused };
    // choice: an item of sheetChoiceItems; refused when the tree does not
    // fit the other format or its machine (the snapshot is dropped).
    CopyResult copyToSheet(int choice);
    bool undo();
    bool redo();
    // The snapshot of the patterns and the index before a change.
    void saveUndoState(bool clearRedo);
    void saveRedoState();

    // Before a cut: a snapshot when the task has patterns, so that one undo
    // takes the whole cut back (without patterns there is nothing to restore).
    void beforeCut();
    // The first pattern is shown again (after a cut).
    void showFirstPattern() { currentIndex_ = 0; }

    // Not read-only, free formats left and parts still to place.
    bool canCut() const;
    // The rule of a tool or control of the page (cut_map_ids.h); true for others.
    bool isEnabled(int id) const;

private:
    void writeSnapshot(const std::shared_ptr<std::ostream>& stream);
    void readSnapshot(const std::shared_ptr<std::istream>& stream);
    cutting::PatternBatch* currentBatch();
    const cutting::PatternBatch* currentBatch() const;

    std::shared_ptr<pvn::OrderTask> task_;
    bool readOnly_;
    pvn::SheetBatches freeStock_;
    std::shared_ptr<persistence::WeakControlledValueRegistry> cache_;
    pvn::SheetBatches sheetFormats_;
    StateHistory history_;
    int zoom_ = 1;
    std::int32_t currentIndex_ = 0;
};

}  // namespace qz::Tavrin
