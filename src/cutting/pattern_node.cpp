/*
 * Cuts, copies and measures the binary tree of a pattern. A cut creates an operation on the node's
 * sheet and hangs two new leaves on the pieces it leaves; most other methods recurse through both
 * children and stop at leaves. A node counts as a leaf exactly when it has no operation, so the
 * operation and the two children must be set and dropped together. Stored trees may lack a link,
 * which is why the walks check children with required before following them.
 */
#include "cutting/pattern_node.h"

#include <algorithm>

#include "cutting/cut_type.h"
#include "cutting/incomplete_pattern.h"
#include "cutting/pattern.h"
#include "cutting/tool.h"
#include "tools/errors.h"

namespace qz::cutting {

std::shared_ptr<CutOperationScheme> requireOperationScheme(const Tool& tool, std::int32_t typeTag) {
    auto scheme = tool.operationScheme(typeTag);
    if (!scheme) QZ_THROW(std::invalid_argument, L"Станок не поддерживает требуемую операцию");
    return scheme;
}

void PatternNode::applyOperation(const std::shared_ptr<CutOperationScheme>& scheme,
                                 const std::shared_ptr<Part>& part, std::int32_t count) {
    // Created into a local first: if the block does not fit and this throws, the node still has
    // its former cut and children.
    auto made = scheme->createOperation(sheet, part, count);
    const auto& type = ICutOperationType::byIndex(scheme->typeTag);
    operation = made;
    // Levels grow by at most two per cut from the root's 0: a tree of the
    // model (a loaded one is checked) keeps them far inside the int range.
    lbNode = std::make_shared<PatternNode>(
        made->lbResult, static_cast<std::int32_t>(type.lbCutLevel(cutLevel, cutDirection)), byHorizontalCut);
    // The direction records which cut freed the piece, and together with the level it decides how
    // deep the next cuts on it count.
    rtNode = std::make_shared<PatternNode>(
        made->rtResult, static_cast<std::int32_t>(type.rtCutLevel(cutLevel, cutDirection)), byVerticalCut);
}

void PatternNode::applyTool(const Pattern& pattern, const std::shared_ptr<PatternNode>& target) const {
    applyTool(*pattern.tool, target);
}

// Sizes come from target's sheet, not from this one, so the pieces are computed afresh. Target
// must lie outside this subtree: clearing it first would otherwise wipe the cuts about to be
// copied.
void PatternNode::applyTool(const Tool& tool, const std::shared_ptr<PatternNode>& target) const {
    target->clear();
    if (isLeaf()) return;
    target->applyOperation(requireOperationScheme(tool, operation->typeTag), operation->part,
                           operation->quantity);
    required(lbNode, L"узел").applyTool(tool, target->lbNode);
    required(rtNode, L"узел").applyTool(tool, target->rtNode);
}

// Sheet, level and direction stay, so the node becomes a leaf that can be cut again in the same
// place.
void PatternNode::clear() {
    operation.reset();
    lbNode.reset();
    rtNode.reset();
}

std::shared_ptr<PatternNode> PatternNode::clone() const {
    auto copy = std::make_shared<PatternNode>(sheet, cutLevel, cutDirection);
    if (!isLeaf()) {
        copy->operation = operation;
        copy->lbNode = required(lbNode, L"узел").clone();
        copy->rtNode = required(rtNode, L"узел").clone();
    }
    return copy;
}

std::shared_ptr<Part> PatternNode::part() const { return isLeaf() ? nullptr : operation->part; }

double PatternNode::cutLength() const {
    if (isLeaf()) return 0;
    return operation->cutLength() + required(lbNode, L"узел").cutLength() +
           required(rtNode, L"узел").cutLength();
}

// Three parts of 0.5 here, 1.2 under lbNode and nothing under rtNode give 1.5 + 1.2 + 0 = 2.7.
double PatternNode::partsArea() const {
    if (isLeaf()) return 0;
    return required(operation->part, L"деталь").area() * operation->quantity +
           required(lbNode, L"узел").partsArea() + required(rtNode, L"узел").partsArea();
}

// An inner node adds nothing of its own, so parts and leaves together fall short of the sheet by
// the kerf; Pattern::cutArea relies on that.
double PatternNode::leavesArea() const {
    if (isLeaf()) return required(sheet, L"лист").area();
    return required(lbNode, L"узел").leavesArea() + required(rtNode, L"узел").leavesArea();
}

double PatternNode::maxHeightOffset() const {
    if (isLeaf()) return 0;
    // The lower piece starts as far down as it is shorter than this sheet, while the right piece
    // starts level with the top. On a sheet 1000 high with a lower piece of 700 that cuts 200
    // deep, the lower side reaches 200 + 1000 - 700 = 500; a right side reaching 400 leaves the
    // result at 500.
    const PatternNode& lb = required(lbNode, L"узел");
    return std::max(lb.maxHeightOffset() + required(sheet, L"лист").height -
                        required(lb.sheet, L"лист").height,
                    required(rtNode, L"узел").maxHeightOffset());
}

double PatternNode::maxWidthOffset() const {
    if (isLeaf()) return 0;
    // The mirror case: here the right piece is the shifted one and the lower piece starts at the
    // left edge.
    const PatternNode& rt = required(rtNode, L"узел");
    return std::max(rt.maxWidthOffset() + required(sheet, L"лист").width -
                        required(rt.sheet, L"лист").width,
                    required(lbNode, L"узел").maxWidthOffset());
}

void PatternNode::collectPartBatches(PartBatches& batches) const {
    if (isLeaf()) return;
    const auto& scheme = required(operation->part, L"деталь").partScheme;
    // Schemes are matched by identity, so two schemes of equal size stay apart, while plain and
    // rotated parts of one scheme add up: 3 and then 2 make one entry of 5. Parts without a scheme
    // share one null entry, which demandFaults looks for.
    const auto entry = std::find_if(batches.begin(), batches.end(),
                                    [&](const auto& batch) { return batch->partScheme == scheme; });
    if (entry != batches.end()) {
        (*entry)->quantity += operation->quantity;
    } else {
        batches.push_back(std::make_shared<PartBatchScheme>(scheme, operation->quantity));
    }
    required(lbNode, L"узел").collectPartBatches(batches);
    required(rtNode, L"узел").collectPartBatches(batches);
}

void PatternNode::collectLeafSheets(std::vector<std::shared_ptr<Sheet>>& sheets) const {
    if (isLeaf()) {
        // Pushed unchecked, so a leaf that lacks its sheet adds a null pointer.
        sheets.push_back(sheet);
        return;
    }
    required(lbNode, L"узел").collectLeafSheets(sheets);
    required(rtNode, L"узел").collectLeafSheets(sheets);
}

}  // namespace qz::cutting
