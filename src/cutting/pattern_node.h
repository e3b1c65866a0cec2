#pragma once
// A node of a guillotine cut tree: a leaf is a piece not cut further; an
// inner node holds the cut made on its sheet and the two nodes on the
// pieces it leaves (lbNode below the block, rtNode to its right).
#include <memory>
#include <vector>

#include "cutting/operation.h"
#include "cutting/part_scheme.h"

namespace qz::cutting {

class CutOperationScheme;
class Pattern;
class Tool;

class PatternNode : public persistence::IdSupport {
public:
    PatternNode() = default;
    // A leaf on sheet.
    PatternNode(std::shared_ptr<Sheet> sheet, std::int32_t cutLevel, std::int32_t cutDirection)
        : sheet(std::move(sheet)), cutLevel(cutLevel), cutDirection(cutDirection) {}

    // Cuts count parts on this node's sheet, replacing any subtree it had;
    // not_applicable leaves the node as it was. The level limit is the caller's.
    void applyOperation(const std::shared_ptr<CutOperationScheme>& scheme,
                        const std::shared_ptr<Part>& part, std::int32_t count);
    // Makes this subtree's cuts again on the node held by target, with the
    // schemes and kerf of the pattern's machine.
    void applyTool(const Pattern& pattern, const std::shared_ptr<PatternNode>& target) const;
    void applyTool(const Tool& tool, const std::shared_ptr<PatternNode>& target) const;
    void clear();
    // A new tree of new nodes sharing this one's sheets and operations.
    virtual std::shared_ptr<PatternNode> clone() const;

    bool isLeaf() const { return operation == nullptr; }
    std::shared_ptr<Part> part() const;
    double cutLength() const;
    double partsArea() const;
    double leavesArea() const;
    // How deep from the node's top side, and how far from its left side, the subtree cuts.
    double maxHeightOffset() const;
    double maxWidthOffset() const;
    // Adds the subtree's parts, one entry per part scheme, in preorder.
    void collectPartBatches(PartBatches& batches) const;
    // Appends the leaves' sheets, those under lbNode first, depth first.
    void collectLeafSheets(std::vector<std::shared_ptr<Sheet>>& sheets) const;

    std::shared_ptr<Sheet> sheet;
    std::shared_ptr<CutOperation> operation;
    std::shared_ptr<PatternNode> lbNode;
    std::shared_ptr<PatternNode> rtNode;
    std::int32_t cutLevel = 0;
    std::int32_t cutDirection = 0;
};

// The machine's scheme of a cut type; std::invalid_argument when it has none.
std::shared_ptr<CutOperationScheme> requireOperationScheme(const Tool& tool, std::int32_t typeTag);

}  // namespace qz::cutting
