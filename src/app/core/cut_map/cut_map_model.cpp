/*
 * Keeps the state behind a page that shows and edits the patterns of a shared task: the current
 * index, the zoom step, the sheets still free and an undo history. An edit first checks readOnly_
 * and its limits, then stores a snapshot of patterns and index, and only then changes the task, so
 * a call refused by those checks leaves no undo step. Undo and redo save the present state to the
 * opposite stack before reading a snapshot back. Texts are computed from the task on each call,
 * but sheetFormats_ changes only when refreshSheetFormats runs, which the edits do not do
 * themselves.
 */
#include "app/core/cut_map/cut_map_model.h"

#include <algorithm>
#include <exception>

#include <boost/format.hpp>

#include "app/core/cut_map/cut_map_ids.h"
#include "app/core/snapshots/cached_output_stream_serializer.h"
#include "app/core/snapshots/kept_records.h"
#include "app/core/snapshots/refresh_stream_serializer.h"
#include "cutting/cutting_classes.h"
#include "domains/unit_formats.h"
#include "pvn/task_optimization.h"
#include "tools/translation.h"

namespace qz::Tavrin {
namespace {

using BatchesClass = meta::VectorClass<cutting::PatternBatchClass>;

std::wstring length(double metres) { return domains::LinearUnits::instance().length.toString(metres); }
std::wstring percent(double share) { return domains::LinearUnits::instance().percent.toString(share); }

std::wstring sizeText(double width, double height) {
    return (boost::wformat(L"%1%x%2%") % length(width) % length(height)).str();
}

}  // namespace

// Without a cache from the caller the model makes its own, so the snapshot writer and reader share
// one registry in either case. The sheet formats are computed last, as they need the task and the
// free stock in place.
CutMapModel::CutMapModel(std::shared_ptr<pvn::OrderTask> task, bool readOnly, pvn::SheetBatches freeStock,
                         std::shared_ptr<persistence::WeakControlledValueRegistry> cache)
    : task_(std::move(task)), readOnly_(readOnly), freeStock_(std::move(freeStock)), cache_(std::move(cache)) {
    if (!cache_) cache_ = std::make_shared<persistence::WeakControlledValueRegistry>();
    refreshSheetFormats();
}

// Null for an index outside the list, which covers the empty task, where the index is 0. The
// pointer leads into the vector of patterns: adding or deleting a pattern or reading a snapshot
// makes it invalid.
const cutting::PatternBatch* CutMapModel::currentBatch() const {
    if (currentIndex_ < 0 || currentIndex_ >= static_cast<int>(task_->patterns.size())) return nullptr;
    return &task_->patterns[static_cast<std::size_t>(currentIndex_)];
}

// Shares the range check of the const overload; casting const away is allowed because this object
// is not const here.
cutting::PatternBatch* CutMapModel::currentBatch() {
    return const_cast<cutting::PatternBatch*>(static_cast<const CutMapModel*>(this)->currentBatch());
}

bool CutMapModel::hasCurrentPattern() const { return currentBatch() && currentBatch()->pattern; }

std::shared_ptr<cutting::Pattern> CutMapModel::currentPattern() const {
    const auto* batch = currentBatch();
    return batch ? batch->pattern : nullptr;
}

// Starts from the free stock less the sheets the task uses. The format with the largest quantity
// comes first, and addPattern takes that one.
void CutMapModel::refreshSheetFormats() {
    sheetFormats_ = pvn::stockLeft(freeStock_, task_->usedSheets());
    // Stable: among equal quantities the stock's order decides, so adding a
    // pattern always picks the same format.
    std::stable_sort(sheetFormats_.begin(), sheetFormats_.end(),
                     [](const auto& a, const auto& b) { return a->quantity > b->quantity; });
}

// Compares scheme objects, not sizes, so two schemes of equal size are different formats. A scheme
// not in the list has 0 sheets left.
std::int32_t CutMapModel::sheetQuantity(const std::shared_ptr<cutting::SheetScheme>& scheme) const {
    for (const auto& format : sheetFormats_)
        if (format->sheetScheme == scheme) return format->quantity;
    return 0;
}

std::wstring CutMapModel::patternNumberText() const {
    if (!hasCurrentPattern()) return L"#";
    return (boost::wformat(L"#%1%") % (currentIndex_ + 1)).str();
}

// Parts of 3 on a sheet of area 4 give a share of 0.75. A missing sheet or one without area gives
// 0 instead of a division by zero; the doubled percent sign in the format prints one.
std::wstring CutMapModel::yieldText() const {
    const auto pattern = currentPattern();
    if (!pattern) return L"%";
    const double area = pattern->sheet ? pattern->sheet->area() : 0;
    const double share = area > 0 ? pattern->rootNode->partsArea() / area : 0;
    return (boost::wformat(L"%1%%%") % percent(share)).str();
}

std::wstring CutMapModel::quantityText() const {
    const auto* batch = currentBatch();
    return batch ? std::to_wstring(batch->quantity) : std::wstring();
}

std::wstring CutMapModel::patternsCountText() const { return std::to_wstring(task_->patterns.size()); }

std::wstring CutMapModel::sheetsCountText() const { return std::to_wstring(task_->totalSheetQuantity()); }

std::wstring CutMapModel::yieldTotalText() const {
    return (boost::wformat(L"%1% (%2%)") % percent(task_->totalQuality()) % percent(task_->totalFreeQuality()))
        .str();
}

std::wstring CutMapModel::yieldTrueText() const {
    return (boost::wformat(L"%1% (%2%)") % percent(task_->totalTrueQuality()) %
            percent(task_->totalTrueFreeQuality()))
        .str();
}

// Item 0 stands for the current pattern's sheet, and is there even when it is blank, so that item
// n is sheetFormats_[n - 1]; copyToSheet counts on this shift.
std::vector<std::wstring> CutMapModel::sheetChoiceItems() const {
    std::vector<std::wstring> items;
    const auto pattern = currentPattern();
    items.push_back(pattern && pattern->sheet ? sizeText(pattern->sheet->width, pattern->sheet->height)
                                              : std::wstring());
    for (const auto& format : sheetFormats_) {
        const auto& scheme = *format->sheetScheme;
        const std::wstring machine =
            scheme.cutPolicy && scheme.cutPolicy->tool ? scheme.cutPolicy->tool->getName() : std::wstring();
        items.push_back((boost::wformat(tools::translate(L"%1%x%2% - %3% шт. (%4%)")) %
                         length(scheme.getWidth()) % length(scheme.getHeight()) % format->quantity % machine)
                            .str());
    }
    return items;
}

std::vector<std::wstring> CutMapModel::patternMenuItems() const {
    std::vector<std::wstring> items;
    for (std::size_t i = 0; i < task_->patterns.size(); ++i) {
        const auto& batch = task_->patterns[i];
        // A batch without pattern or sheet shows the measures of a default Sheet. The conditional
        // makes a temporary, which the reference keeps alive until the end of this pass.
        const auto& sheet = batch.pattern && batch.pattern->sheet ? *batch.pattern->sheet : cutting::Sheet();
        items.push_back((boost::wformat(tools::translate(L"#%1% - %2%x%3% - %4% шт.")) % (i + 1) %
                         length(sheet.width) % length(sheet.height) % batch.quantity)
                            .str());
    }
    return items;
}

std::vector<cutting::PartBatchScheme> CutMapModel::partRows(bool showAll) const {
    return task_->partsBalance(showAll);
}

// Stops at the end without wrapping round: of three patterns the last has index 2, and 2 + 1 >= 3
// returns false. The size is cast to int so that both sides are signed.
bool CutMapModel::nextPattern() {
    if (currentIndex_ + 1 >= static_cast<int>(task_->patterns.size())) return false;
    ++currentIndex_;
    return true;
}

bool CutMapModel::previousPattern() {
    if (currentIndex_ <= 0) return false;
    --currentIndex_;
    return true;
}

// The zoom step runs from 1 to maxZoom. It is not part of the snapshots, so undo and redo leave it
// alone.
bool CutMapModel::zoomIn() {
    if (zoom_ >= maxZoom) return false;
    ++zoom_;
    return true;
}

bool CutMapModel::zoomOut() {
    if (zoom_ <= 1) return false;
    --zoom_;
    return true;
}

bool CutMapModel::selectPattern(int index) {
    if (index < 0 || index >= static_cast<int>(task_->patterns.size())) return false;
    currentIndex_ = index;
    return true;
}

bool CutMapModel::addPattern() {
    if (readOnly_ || sheetFormats_.empty()) return false;
    saveUndoState(true);
    auto pattern = std::make_shared<cutting::Pattern>(sheetFormats_.front()->sheetScheme);
    task_->patterns.emplace_back(pattern, 1);
    currentIndex_ = static_cast<std::int32_t>(task_->patterns.size()) - 1;
    return true;
}

bool CutMapModel::deletePattern() {
    if (readOnly_ || !hasCurrentPattern()) return false;
    saveUndoState(true);
    task_->patterns.erase(task_->patterns.begin() + currentIndex_);
    const auto count = static_cast<std::int32_t>(task_->patterns.size());
    // The index now names the pattern that followed the deleted one. When the last was deleted it
    // steps back: index 2 of three patterns becomes 1. When none is left, max turns -1 into 0.
    if (currentIndex_ >= count) currentIndex_ = std::max(0, count - 1);
    return true;
}

bool CutMapModel::deleteAllPatterns() {
    if (readOnly_ || !hasCurrentPattern()) return false;
    saveUndoState(true);
    task_->patterns.clear();
    currentIndex_ = 0;
    return true;
}

bool CutMapModel::setQuantity(int value) {
    auto* batch = currentBatch();
    if (!batch || readOnly_) return false;
    if (value <= 0 || value > maxQuantity || value == batch->quantity) return false;
    // The free quantities already leave out the sheets this batch uses, so those are added back.
    // With 3 left and a batch of 2, a request for 10 is cut to 5.
    const std::int32_t cap = sheetQuantity(batch->pattern->sheetScheme) + batch->quantity;
    const std::int32_t quantity = std::min(value, cap);
    if (quantity == batch->quantity) return false;  // no sheets left to repeat it more often
    saveUndoState(true);
    batch->quantity = quantity;
    return true;
}

CutMapModel::CopyResult CutMapModel::copyToSheet(int choice) {
    auto* batch = currentBatch();
    if (!batch || readOnly_ || choice <= 0 || choice > static_cast<int>(sheetFormats_.size()))
        return CopyResult::unchanged;
    const auto format = sheetFormats_[static_cast<std::size_t>(choice - 1)];
    // The whole batch must fit on the new format: a batch of 4 stays as it is when only 3 sheets
    // are left.
    if (format->sheetScheme == batch->pattern->sheetScheme || format->quantity < batch->quantity)
        return CopyResult::unchanged;
    saveUndoState(true);
    try {
        // The copy is built aside and put into the batch only after applyTool succeeded, so an
        // exception leaves the old pattern in place.
        auto copy = std::make_shared<cutting::Pattern>(format->sheetScheme);
        batch->pattern->rootNode->applyTool(*copy, copy->rootNode);
        batch->pattern = copy;
    } catch (const std::exception&) {
        history_.popUndoStream();  // nothing changed: no undo step either
        return CopyResult::refused;
    }
    return CopyResult::copied;
}

// Patterns first, then the index: readSnapshot must read in the same order. Storing both together
// means the index fits the list it comes back with.
void CutMapModel::writeSnapshot(const std::shared_ptr<std::ostream>& stream) {
    CachedOutputStreamSerializer writer(nullptr, stream, true, cache_);
    BatchesClass::instance().accept(writer, &task_->patterns);
    meta::IntClass::instance().accept(writer, &currentIndex_);
}

void CutMapModel::readSnapshot(const std::shared_ptr<std::istream>& stream) {
    // Undo and redo put back the task's patterns, never the values of the
    // sheet formats and parts they reach, which a record dialog or another
    // desktop may have changed since.
    RefreshStreamSerializer reader(nullptr, stream, true, cache_);
    reader.keepLive(keepsStoredRecords());
    BatchesClass::instance().accept(reader, &task_->patterns);
    meta::IntClass::instance().accept(reader, &currentIndex_);
}

// Edits pass true, because the redo steps no longer follow from the changed patterns; redo passes
// false to keep the steps still ahead of it.
void CutMapModel::saveUndoState(bool clearRedo) { writeSnapshot(history_.pushUndoStream(clearRedo)); }

void CutMapModel::saveRedoState() { writeSnapshot(history_.pushRedoStream()); }

// The present state must be saved first, as reading the snapshot overwrites it.
bool CutMapModel::undo() {
    if (readOnly_ || !history_.canUndo()) return false;
    saveRedoState();
    readSnapshot(history_.popUndoStream());
    return true;
}

// After two undos, one redo moves a single step back to the undo stack and leaves the other to be
// redone.
bool CutMapModel::redo() {
    if (readOnly_ || !history_.canRedo()) return false;
    saveUndoState(false);
    readSnapshot(history_.popRedoStream());
    return true;
}

// A task without patterns gets no undo step, as there is nothing a cut could replace.
void CutMapModel::beforeCut() {
    if (!task_->patterns.empty()) saveUndoState(true);
}

// The cutting task is built anew just to see whether it has parts, so the cheaper tests stand
// before it.
bool CutMapModel::canCut() const {
    return !readOnly_ && !sheetFormats_.empty() && !task_->makeCuttingTask()->parts.empty();
}

// For the editing tools this repeats the conditions under which their methods refuse. The zoom
// tools also ask for a current pattern, which zoomIn and zoomOut do not check. Identifiers not
// listed, such as showAll and the bars, are enabled.
bool CutMapModel::isEnabled(int id) const {
    const bool current = hasCurrentPattern();
    const bool editable = !readOnly_;
    switch (id) {
        case cutmap::nextPattern: return task_->patterns.size() > 1;
        case cutmap::previousPattern: return currentIndex_ != 0;
        case cutmap::zoomIn: return current && zoom_ < maxZoom;
        case cutmap::zoomOut: return current && zoom_ > 1;
        case cutmap::cutTask: return canCut();
        case cutmap::addPattern: return editable && !sheetFormats_.empty();
        case cutmap::deletePattern:
        case cutmap::deleteAllPatterns:
        case cutmap::quantitySpin:
        case cutmap::sheetChoice: return editable && current;
        case cutmap::undo: return editable && history_.canUndo();
        case cutmap::redo: return editable && history_.canRedo();
        default: return true;
    }
}

}  // namespace qz::Tavrin
