/*
 * Fills a sheet with parts by a depth-first search with limited look-ahead. For an open piece,
 * placeBest tries each batch, orientation and cut type, looks ahead into the two pieces left,
 * scores the outcome and keeps the best; fill then settles that cut and repeats on the children.
 * Trials work directly on shared state, namely the batch quantities and the builder's placedArea
 * and freeValue, so each trial has to be taken back before the next. A new pattern starts from its
 * trimmed sheet, while a refill adopts an existing tree and fills only its leaves.
 */
#include "cutting/depth_first_builder.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "cutting/cut_type.h"
#include "cutting/optimizer_settings.h"
#include "cutting/random.h"
#include "cutting/tolerance.h"
#include "cutting/tolerant_sort.h"
#include "tools/process_monitor.h"

namespace qz::cutting {
namespace {

double schemeArea(const PartScheme& scheme) { return scheme.getWidth() * scheme.getHeight(); }

// The smaller child first; the rt child on equal areas.
std::pair<PatternBuilderNode*, PatternBuilderNode*> smallerChildFirst(const PatternBuilderNode& node) {
    auto& lb = node.lbChild();
    auto& rt = node.rtChild();
    if (rt.sheet->area() <= lb.sheet->area()) return {&rt, &lb};
    return {&lb, &rt};
}

}  // namespace

// ---- nodes -----------------------------------------------------------------

void PatternBuilderNode::applyCut(const CutOperationScheme& scheme, PartBatchScheme& cutBatch,
                                  const std::shared_ptr<Part>& part, std::int32_t count) {
    // Expects a leaf. The amounts this cut adds to the totals are remembered in the node, so that
    // it can be taken back and committed again without being recomputed.
    operation = scheme.createOperation(sheet, part, count);
    batch = &cutBatch;
    cutScheme = &scheme;
    const PatternBuilder& context = *builder;
    placed_ = part->area() * count;
    ownValue_ = context.panelValue(*sheet) * sheet->area();
    const Sheet& below = *operation->lbResult;
    const Sheet& right = *operation->rtResult;
    piecesValue_ = context.panelValue(below) * below.area() + context.panelValue(right) * right.area();
    commitOwn();
}

// The sheet stops being an open piece and its two remainders take its place, so its value leaves
// freeValue as theirs enter.
void PatternBuilderNode::commitOwn() {
    batch->quantity -= operation->quantity;
    builder->placedArea += placed_;
    builder->freeValue -= ownValue_;
    builder->freeValue += piecesValue_;
}

void PatternBuilderNode::undoOwn() {
    builder->freeValue -= piecesValue_;
    builder->freeValue += ownValue_;
    builder->placedArea -= placed_;
    batch->quantity += operation->quantity;
}

// Counts the whole subtree, not just this cut; undoTotals walks the same nodes in reverse order.
void PatternBuilderNode::commitTotals() {
    if (isLeaf()) return;
    commitOwn();
    if (lbNode) {
        lbChild().commitTotals();
        rtChild().commitTotals();
    }
}

void PatternBuilderNode::undoTotals() {
    if (isLeaf()) return;
    if (lbNode) {
        rtChild().undoTotals();
        lbChild().undoTotals();
    }
    undoOwn();
}

void PatternBuilderNode::expand() {
    // Existing children are left alone, since they may already carry cuts.
    if (isLeaf() || lbNode) return;
    const auto& type = ICutOperationType::byIndex(cutScheme->typeTag);
    // A new tree's levels stay small (at most two more per cut).
    lbNode = builder->newNode(operation->lbResult,
                              static_cast<std::int32_t>(type.lbCutLevel(cutLevel, cutDirection)),
                              byHorizontalCut, depth + 1);
    rtNode = builder->newNode(operation->rtResult,
                              static_cast<std::int32_t>(type.rtCutLevel(cutLevel, cutDirection)),
                              byVerticalCut, depth + 1);
}

// True when no open piece below can hold even the smallest part size. A leaf with room counts as
// incomplete, although perhaps no batch still open fits it.
bool PatternBuilderNode::isComplete() {
    if (!lbNode) expand();
    if (!builder->canHoldSmallestPart(*sheet)) return true;
    if (isLeaf()) return false;
    return lbChild().isComplete() && rtChild().isComplete();
}

// Moves the cut with its subtree and remembered amounts and leaves from a leaf. The totals are not
// touched; callers balance them by undoing before or committing after.
void PatternBuilderNode::takeCut(PatternBuilderNode& from) {
    operation = std::move(from.operation);
    lbNode = std::move(from.lbNode);
    rtNode = std::move(from.rtNode);
    batch = from.batch;
    cutScheme = from.cutScheme;
    placed_ = from.placed_;
    ownValue_ = from.ownValue_;
    piecesValue_ = from.piecesValue_;
    from.clear();
    from.batch = nullptr;
    from.cutScheme = nullptr;
}

std::shared_ptr<PatternBuilderNode> PatternBuilderNode::snapshot() {
    // Must come before takeCut: afterwards this node is a leaf, undoTotals would return at once
    // and the parts would stay counted as placed.
    undoTotals();
    auto kept = builder->newNode(sheet, cutLevel, cutDirection, depth);
    kept->takeCut(*this);
    return kept;
}

void PatternBuilderNode::adoptBest(PatternBuilderNode& best) {
    takeCut(best);
    commitTotals();
}

// ---- context ---------------------------------------------------------------

PatternBuilder::PatternBuilder(const std::shared_ptr<SheetScheme>& sheetScheme,
                               std::shared_ptr<Task> task, tools::ProcessMonitor& monitor)
    : pattern(std::make_shared<Pattern>(sheetScheme)), task(std::move(task)), monitor(monitor) {
    // The parameter task has been moved from, so the member has to be read through this.
    partsArea = this->task->partsArea();
    // For a 2000 × 1000 sheet, parts of less than 1,600,000 in total count as underloaded, which
    // changes both panelValue and the pruning in placeBest.
    underloaded = partsArea < 0.8 * sheetScheme->getWidth() * sheetScheme->getHeight();
    startContext();
    makeRoot();
    computeDepthBudget();
}

// Keeps the pattern's existing tree, which refillLeaves takes over later, and always uses the
// underloaded valuation.
PatternBuilder::PatternBuilder(const std::shared_ptr<Pattern>& pattern, std::shared_ptr<Task> task,
                               tools::ProcessMonitor& monitor)
    : pattern(pattern), task(std::move(task)), monitor(monitor) {
    partsArea = this->task->partsArea();
    underloaded = true;
    startContext();
    computeDepthBudget();
}

void PatternBuilder::startContext() {
    cutSchemes = pattern->tool->operationSchemes();
    cuts_.clear();
    for (const auto& scheme : cutSchemes) {
        const bool known = scheme->typeTag >= HS && scheme->typeTag <= CVS;
        // An unknown type is left null, so byIndex asserts only if placeBest really comes to use
        // the scheme.
        cuts_.push_back({scheme.get(), known ? &ICutOperationType::byIndex(scheme->typeTag) : nullptr});
    }
    levelLimit_ = partLevelLimit(pattern->tool->maxCutLevel);
    sheetArea_ = pattern->sheet->area();
    placedArea = freeValue = 0;
    const double largest = domains::LinearUnits::instance().length.max;
    // Minima start at the largest length and maxima at 0, so the first part replaces them all.
    minPartWidth = minPartHeight = largest;
    maxPartWidth = maxPartHeight = 0;
    measureParts();
    indexBatches();
}

void PatternBuilder::measureParts() {
    for (const auto& batch : task->parts) {
        const double w = batch->partScheme->getWidth();
        const double h = batch->partScheme->getHeight();
        minPartWidth = std::min(minPartWidth, w);
        minPartHeight = std::min(minPartHeight, h);
        maxPartWidth = std::max(maxPartWidth, w);
        maxPartHeight = std::max(maxPartHeight, h);
        // A rotable 300 × 500 part lowers both minima to 300 and raises both maxima to 500.
        if (batch->partScheme->isRotable()) {
            minPartHeight = std::min(minPartHeight, w);
            minPartWidth = std::min(minPartWidth, h);
            maxPartHeight = std::max(maxPartHeight, w);
            maxPartWidth = std::max(maxPartWidth, h);
        }
    }
    // Without parts (or with parts of no area) no piece has a part-relative value.
    const double largestArea = maxPartWidth * maxPartHeight;
    // The product is that of the largest width and the largest height, which may come from
    // different parts: 1000 × 100 and 200 × 500 give 1000 × 500.
    inverseMaxPartArea = largestArea > 0 ? 1 / largestArea : 0;
}

// Holds raw pointers into the task's batches in their current order, so it must be run again after
// sorting or changing task->parts.
void PatternBuilder::indexBatches() {
    batches_.clear();
    batches_.reserve(task->parts.size());
    for (const auto& batch : task->parts) {
        BatchEntry entry{batch.get(), schemeArea(*batch->partScheme), {batch->partScheme->part(), nullptr}, 1};
        if (batch->partScheme->isRotable()) {
            entry.orientations[1] = batch->partScheme->rotatedPart();
            entry.orientationCount = 2;
        }
        batches_.push_back(std::move(entry));
    }
}

double PatternBuilder::panelValue(const Panel& panel) const {
    const double w = panel.width, h = panel.height;
    // The small addend keeps a piece of zero size from dividing 0 by 0.
    const double squareness = std::min(w, h) / (std::max(w, h) + 0.000001);
    if (underloaded) {
        const double share = sheetArea_ > 0 ? panel.area() / sheetArea_ : 0;
        // Squaring the share favours one large rest over several small ones: a square piece of
        // half the sheet's area is worth about 0.225 per unit of area, against 0.9 for a square
        // whole sheet.
        return 0.9 * share * share * squareness;
    }
    const double k = panel.area() * inverseMaxPartArea;
    // Both branches give 0.8 at k = 1, so the value has no jump there. For a square piece k = 0.5
    // gives about 0.2 and k = 4 about 0.95.
    return k < 1 ? 0.8 * k * k * squareness : (1 - 0.2 / k) * squareness;
}

// A quick necessary test only, as the minima are taken separately: parts of 100 × 900 and 800 ×
// 200 let a 150 × 250 piece pass, though neither fits it.
bool PatternBuilder::canHoldSmallestPart(const Panel& panel) const {
    return !exceeds(minPartWidth, panel.width) && !exceeds(minPartHeight, panel.height);
}

void PatternBuilder::makeRoot() {
    pattern->rootNode = newNode(pattern->trimmedSheet(), 0, rootDirection, 0);
}

std::shared_ptr<PatternBuilderNode> PatternBuilder::newNode(const std::shared_ptr<Sheet>& sheet,
                                                            std::int32_t cutLevel,
                                                            std::int32_t cutDirection,
                                                            std::int32_t depth) {
    return std::make_shared<PatternBuilderNode>(*this, sheet, cutLevel, cutDirection, depth);
}

// Rebuilds the tree in builder nodes and collects the open ones. Adopted cuts have no batch or
// remembered amounts, so the commit and undo methods must not be run on them; refilling works from
// the leaves down and never does.
std::shared_ptr<PatternBuilderNode> PatternBuilder::adoptTree(const PatternNode& node,
                                                              std::vector<PatternBuilderNode*>& leaves) {
    auto adopted = newNode(node.sheet, node.cutLevel, node.cutDirection, 0);
    if (node.isLeaf()) {
        leaves.push_back(adopted.get());
    } else {
        adopted->operation = node.operation;
        adopted->lbNode = adoptTree(*node.lbNode, leaves);
        adopted->rtNode = adoptTree(*node.rtNode, leaves);
    }
    return adopted;
}

void PatternBuilder::computeDepthBudget() {
    const double n = static_cast<double>(task->parts.size());
    // More batches mean more trials per level and so a smaller depth. With a power of 1, one batch
    // gives d of about 3.33 and ten give about 1.82. Without batches the logarithm is minus
    // infinity, d is not above 1 and the budget is 1.
    const double d = (1.5 * std::log(160.0) + std::log(5 * optimizerSettings().patternBuilderPower)) /
                     std::log(16 * n);
    if (d > 1) {
        depthBudget = static_cast<std::int32_t>(d);
        // The fraction of d is kept in units of 1/4096, to match the 12 random bits drawn in
        // lookAhead.
        extraDepthChance = static_cast<std::int32_t>((d - std::floor(d)) * 4096);
    } else {
        depthBudget = 1;
        extraDepthChance = 0;
    }
}

// Expects a leaf and leaves it either a leaf or cut with the best trial, whose parts are then
// taken off the batches.
void PatternBuilder::placeBest(PatternBuilderNode& node, std::int32_t depth) {
    if (monitor.stopRequested.load(std::memory_order_relaxed)) return;
    if (!canHoldSmallestPart(*node.sheet)) return;
    const Sheet& sheet = *node.sheet;
    const double A = sheet.area();
    std::shared_ptr<PatternBuilderNode> best;
    double bestScore = 0;
    for (const BatchEntry& entry : batches_) {
        PartBatchScheme& batch = *entry.batch;
        if (batch.quantity <= 0) continue;
        for (int o = 0; o < entry.orientationCount; ++o) {
            const auto& part = entry.orientations[o];
            for (const CutEntry& cut : cuts_) {
                const auto& type = cut.type ? *cut.type : ICutOperationType::byIndex(cut.scheme->typeTag);
                if (type.partCutLevel(node.cutLevel, node.cutDirection) > levelLimit_) continue;
                // Never more than are still open; trials further up the tree have already taken
                // their parts off the quantity.
                const std::int32_t n = std::min(cut.scheme->fitCount(sheet, *part), batch.quantity);
                // Once some cut is known, blocks covering less than 15% of the piece are skipped
                // when there are enough parts to fill the sheet.
                if (!underloaded && best && n * entry.area < 0.15 * A) continue;
                if (n <= 0 || !cut.scheme->isFeasible(sheet, *part, n)) continue;
                node.applyCut(*cut.scheme, batch, part, n);
                lookAhead(node, depth);
                const double score = freeValue + placedArea;
                // Needed for a losing trial too: it turns the node back into a leaf and returns
                // the parts and totals before the next trial.
                auto candidate = node.snapshot();
                // On equal scores the earlier trial stays, so the order of batches and cut types
                // decides ties.
                if (bestScore < score) {
                    bestScore = score;
                    best = std::move(candidate);
                }
            }
        }
        // The first batch that can be placed decides the cut of a new pattern's root.
        if (!underloaded && best && node.depth == 0) break;
    }
    if (best) node.adoptBest(*best);
}

void PatternBuilder::lookAhead(PatternBuilderNode& node, std::int32_t depth) {
    const std::int32_t r = nextRand() & 0xfff;
    // With a budget of 1 and a fraction of 0.82, about four calls in five look two levels deep and
    // the rest one.
    const std::int32_t limit = r <= extraDepthChance ? depthBudget + 1 : depthBudget;
    if (depth >= limit) return;
    node.expand();
    // The smaller piece chooses first, and what it takes is no longer open for the larger one.
    const auto [first, second] = smallerChildFirst(node);
    placeBest(*first, depth + 1);
    placeBest(*second, depth + 1);
}

void PatternBuilder::fill(PatternBuilderNode& node) {
    placeBest(node, 0);
    if (node.isLeaf()) return;
    node.expand();  // a no-op: the look-ahead at depth 0 always expands
    const auto [first, second] = smallerChildFirst(node);
    for (PatternBuilderNode* child : {first, second}) {
        // Where nothing more can fit, the cuts found by the look-ahead are kept as they are.
        if (child->isComplete()) continue;
        if (!child->isLeaf()) child->snapshot();  // drops the look-ahead's provisional cuts
        // The child is searched anew from depth 0, with the full budget instead of what the
        // parent's look-ahead had left.
        fill(*child);
    }
}

void PatternBuilder::sortBatchesByArea(std::size_t from) {
    if (task->parts.size() > from) {
        tolerantSort(task->parts.begin() + from, task->parts.end(), [](const auto& a, const auto& b) {
            return schemeArea(*a->partScheme) > schemeArea(*b->partScheme);
        });
    }
    // Needed even when nothing was sorted away from its place, because batches_ has to follow the
    // order in task->parts.
    indexBatches();
}

void PatternBuilder::fillRoot() {
    // The caller puts the batch it most wants placed first; it stays there.
    sortBatchesByArea(1);
    PatternBuilderNode& top = root();
    // The uncut root is the first open piece; its value has to be in freeValue before the first
    // cut subtracts it.
    freeValue += panelValue(*top.sheet) * top.sheet->area();
    fill(top);
}

void PatternBuilder::run() {
    fillRoot();
    while (pattern->improveOnce(pattern->rootNode)) {
    }
}

void PatternBuilder::refillLeaves() {
    sortBatchesByArea(0);
    std::vector<PatternBuilderNode*> leaves;
    // The argument is read in full before rootNode is replaced. The leaf pointers stay valid
    // because the new tree owns their nodes and filling a leaf changes only what lies below it.
    pattern->rootNode = adoptTree(*pattern->rootNode, leaves);
    tolerantSort(leaves.begin(), leaves.end(), [](const PatternBuilderNode* a, const PatternBuilderNode* b) {
        return a->sheet->area() < b->sheet->area();
    });
    for (PatternBuilderNode* leaf : leaves) fill(*leaf);
}

// ---- entries ---------------------------------------------------------------

std::shared_ptr<Pattern> buildPatternDfs(const std::shared_ptr<SheetScheme>& sheetScheme,
                                         const std::shared_ptr<Task>& task,
                                         tools::ProcessMonitor& monitor) {
    // Works on the caller's task: its batches are reordered, and the parts placed by the search
    // are taken off their quantities.
    PatternBuilder builder(sheetScheme, task, monitor);
    // Nothing to place, or no cut to place it with: the uncut pattern.
    if (!task->parts.empty() && !builder.cutSchemes.empty()) builder.run();
    // The builder and the nodes that refer to it are local, so the result has to be a copy.
    return builder.pattern->clone();
}

std::shared_ptr<Pattern> refillPattern(const std::shared_ptr<Pattern>& pattern,
                                       const std::shared_ptr<Task>& task,
                                       tools::ProcessMonitor& monitor) {
    // The builder's nodes refer to the builder: the given pattern gets its
    // own tree back however the refill ends.
    struct RootRestorer {
        Pattern& pattern;
        std::shared_ptr<PatternNode> root;
        ~RootRestorer() { pattern.rootNode = std::move(root); }
    } restorer{*pattern, pattern->rootNode};
    PatternBuilder builder(pattern, task, monitor);
    if (!task->parts.empty() && !builder.cutSchemes.empty()) builder.refillLeaves();
    // The copy is made while the refilled tree is still in place; only then does the restorer put
    // the old root back.
    return pattern->clone();
}

}  // namespace qz::cutting
