/*
 * Builds a cutting pattern from a sheet format, measures it and improves its cut tree by swapping
 * strips. Construction trims the stock sheet and puts an uncut root node on what remains. Measures
 * of parts, cuts and leftovers are not stored but walked from the tree on each call, so they
 * follow any change to it. improveOnce rewrites nodes in place, so a caller who wants to keep the
 * old layout must clone the pattern first.
 */
#include "cutting/pattern.h"

#include "cutting/cut_type.h"
#include "cutting/incomplete_pattern.h"
#include "tools/errors.h"

namespace qz::cutting {
namespace {

double blockArea(const PatternNode& node) {
    return required(node.operation->part, L"деталь").area() * node.operation->quantity;
}

// How full the strip of an inner node is: its block with the piece beside it
// along the first cut.
double stripFill(const PatternNode& node) {
    const auto& type = ICutOperationType::byIndex(node.operation->typeTag);
    // A first cut across the height makes the strip a column, whose rest lies below the block;
    // otherwise the strip is a row and its rest lies to the right.
    const PatternNode& beside =
        required(type.cutsFirstAcrossHeight() ? node.lbNode : node.rtNode, L"узел");
    const double block = blockArea(node);
    const double whole = required(beside.sheet, L"лист").area() + block;
    // With a block of 6 and a piece of 4 holding parts of 2, the fill is (2 + 6) / 10 = 0.8. Kerf
    // is left out of both sums, and an empty strip gives 0 instead of dividing by zero.
    return whole > 0 ? (beside.partsArea() + block) / whole : 0;
}

bool cutsFirstAcrossHeight(const PatternNode& node) {
    return ICutOperationType::byIndex(node.operation->typeTag).cutsFirstAcrossHeight();
}

}  // namespace

Pattern::Pattern(const std::shared_ptr<SheetScheme>& format) : sheetScheme(format) {
    // The whole chain is checked here because the lines below dereference each link.
    if (!format || !format->cutPolicy || !format->cutPolicy->tool ||
        !format->cutPolicy->tool->trimOperation)
        QZ_THROW(std::invalid_argument,
                 L"Для формата листа [%1%] не задан станок или схема обрезки кромок",
                 format ? format->label : L"");
    tool = format->cutPolicy->tool;
    // The format keeps only a weak link to this sheet, so the pattern has to own it.
    sheet = format->sheet();
    trimOperation = tool->trimOperation->createOperation(sheet);
    rootNode = std::make_shared<PatternNode>(trimOperation->result, 0, rootDirection);
}

PartBatches Pattern::partBatches() const {
    PartBatches batches;
    required(rootNode, L"узел").collectPartBatches(batches);
    return batches;
}

std::vector<std::shared_ptr<Sheet>> Pattern::leafSheets() const {
    std::vector<std::shared_ptr<Sheet>> sheets;
    required(rootNode, L"узел").collectLeafSheets(sheets);
    return sheets;
}

double Pattern::area() const { return required(sheet, L"лист").area(); }
double Pattern::partsArea() const { return required(rootNode, L"узел").partsArea(); }
double Pattern::wasteArea() const { return area() - partsArea(); }

// Area turned to sawdust inside the trimmed sheet: a trimmed area of 100 with parts of 60 and
// leaves of 35 gives 5. What the trim removes is not counted here, though wasteArea includes it.
double Pattern::cutArea() const {
    const double A = area();
    return (A - (A - required(trimmedSheet(), L"обрезка").area())) - partsArea() -
           required(rootNode, L"узел").leavesArea();
}

double Pattern::cutLength() const {
    return required(trimOperation, L"обрезка").cutLength() + required(rootNode, L"узел").cutLength();
}
double Pattern::cutFactor() const { return cutArea() / area(); }
double Pattern::qualityFactor() const { return partsArea() / area(); }
// Counts everything except the leaves as used, kerf and trim included: leaves of 2 on a sheet of
// 10 give 0.8 whatever the parts cover.
double Pattern::freeQualityFactor() const {
    return 1 - required(rootNode, L"узел").leavesArea() / area();
}
double Pattern::wasteFactor() const { return wasteArea() / area(); }
// Measured from the top of the root's sheet, which is already trimmed, so the trim is not
// included.
double Pattern::minHeight() const { return required(rootNode, L"узел").maxHeightOffset(); }
double Pattern::minWidth() const { return required(rootNode, L"узел").maxWidthOffset(); }

std::shared_ptr<Pattern> Pattern::clone() const {
    auto copy = std::make_shared<Pattern>();
    copy->sheetScheme = sheetScheme;
    copy->sheet = sheet;
    copy->tool = tool;
    copy->trimOperation = trimOperation;
    // Operations are shared, but cutting a node replaces its operation and never edits it, so
    // improving the copy leaves this tree as it was.
    copy->rootNode = required(rootNode, L"узел").clone();
    return copy;
}

bool Pattern::improveOnce(const std::shared_ptr<PatternNode>& node) {
    if (node->isLeaf()) return false;
    const bool acrossHeight = cutsFirstAcrossHeight(*node);
    // The neighbouring strip: the piece to the right for strips across the
    // height, the piece below for strips across the width.
    const auto& neighbour = acrossHeight ? node->rtNode : node->lbNode;
    // Only strips of the same orientation can trade places. The comparison is strict, because
    // swapping equally full strips would report a change on every call and a caller looping until
    // false would never stop.
    if (!neighbour->isLeaf() && cutsFirstAcrossHeight(*neighbour) == acrossHeight &&
        stripFill(*neighbour) > stripFill(*node)) {
        // The copy keeps both strips' cuts and subtrees alive, since clear() below drops the
        // children, including the one neighbour refers to.
        const auto former = node->clone();
        const auto next = acrossHeight ? former->rtNode : former->lbNode;
        node->clear();
        // The fuller strip's block is cut first on the node's own sheet; the former block then
        // goes on the piece left beside that strip.
        node->applyOperation(requireOperationScheme(*tool, next->operation->typeTag),
                             next->operation->part, next->operation->quantity);
        const auto& moved = acrossHeight ? node->rtNode : node->lbNode;
        moved->applyOperation(requireOperationScheme(*tool, former->operation->typeTag),
                              former->operation->part, former->operation->quantity);
        if (acrossHeight) {
            // Each strip takes its own rest along, and what lay beyond both strips stays beyond
            // them. The subtrees are cut again instead of relinked because their sheets, levels
            // and operations depend on the new place.
            next->lbNode->applyTool(*tool, node->lbNode);
            former->lbNode->applyTool(*tool, moved->lbNode);
            next->rtNode->applyTool(*tool, moved->rtNode);
        } else {
            next->rtNode->applyTool(*tool, node->rtNode);
            former->rtNode->applyTool(*tool, moved->rtNode);
            next->lbNode->applyTool(*tool, moved->lbNode);
        }
        return true;
    }
    // Reached only when no swap was made here. The search stops at the first swap found, right
    // subtree before lower one, so one call makes at most one.
    return improveOnce(node->rtNode) || improveOnce(node->lbNode);
}

PatternBatch::PatternBatch(std::shared_ptr<Pattern> pattern, std::int32_t quantity)
    : pattern(std::move(pattern)), quantity(quantity) {
    QZ_ASSERT(quantity > 0);
}

}  // namespace qz::cutting
