/*
 * Finds new places for a part or a taken-out subtree by walking the pattern tree down to its
 * leaves and trying the cut on each. Every hit is appended to both vectors of Alternatives, so
 * equal indexes stay paired. The rectangle functions work on drawn pixels alone and need no tree.
 */
#include "app/ui/pattern_view/candidate_search.h"

#include <exception>

#include "cutting/cut_type.h"
#include "cutting/not_applicable.h"
#include "cutting/tool.h"

namespace qz::Tavrin {

void collectPartAlternatives(const cutting::Tool& tool,
                             const std::shared_ptr<cutting::PatternNode>& node,
                             const std::shared_ptr<cutting::Part>& part, Alternatives& found) {
    if (!node->isLeaf()) {
        if (node->lbNode) collectPartAlternatives(tool, node->lbNode, part, found);
        if (node->rtNode) collectPartAlternatives(tool, node->rtNode, part, found);
        return;
    }
    if (!node->sheet) return;
    for (const auto& scheme : tool.operationSchemes()) {
        const auto& type = cutting::ICutOperationType::byIndex(scheme->typeTag);
        if (type.partCutLevel(node->cutLevel, node->cutDirection) > tool.maxCutLevel + 1) continue;
        const std::int32_t fit = scheme->fitCount(*node->sheet, *part);
        // An infeasible count skips only itself, as the larger ones are still tested; with three
        // feasible counts one leaf is listed three times as a target.
        for (std::int32_t n = 1; n <= fit; ++n) {
            if (!scheme->isFeasible(*node->sheet, *part, n)) continue;
            // The cut goes into a clone, so the target stays free and each count starts from the
            // uncut leaf.
            auto copy = node->clone();
            try {
                copy->applyOperation(scheme, part, n);
            } catch (const cutting::not_applicable&) {
                continue;  // the fit tests and the cut disagree at the tolerance's edge
            }
            found.candidates.push_back(copy);
            found.targets.push_back(node);
        }
    }
}

void collectSubtreeAlternatives(const cutting::Pattern& pattern,
                                const std::shared_ptr<cutting::PatternNode>& node,
                                const cutting::PatternNode& subtree, Alternatives& found) {
    if (!node->isLeaf()) {
        if (node->lbNode) collectSubtreeAlternatives(pattern, node->lbNode, subtree, found);
        if (node->rtNode) collectSubtreeAlternatives(pattern, node->rtNode, subtree, found);
        return;
    }
    // The subtree is rebuilt on the pattern's own leaf, so the result must be cloned before the
    // leaf is cleared.
    try {
        subtree.applyTool(pattern, node);
        found.candidates.push_back(node->clone());
        found.targets.push_back(node);
    } catch (const std::exception&) {
        // The subtree does not fit this leaf: no place here.
    }
    // Runs after a failure too, since applyTool may throw with the leaf partly rebuilt.
    node->clear();
}

wxRect lastPiece(const wxRect& strip, int count, int typeTag) {
    if (count < 1) return {};
    if (cutting::ICutOperationType::byIndex(typeTag).isVertical()) {
        // A height of 100 in 3 gives pieces of 33, the last one starting at y + 67.
        const int h = strip.height / count;
        return {strip.x, strip.y + strip.height - h, strip.width, h};
    }
    const int w = strip.width / count;
    return {strip.x + strip.width - w, strip.y, w, strip.height};
}

bool inUpperRightTriangle(const wxRect& piece, const wxPoint& point) {
    // Compares dy / height with dx / width by cross-multiplying, in 64 bits and without dividing
    // by an empty side. In a piece of 100 by 50 at the origin, (60, 20) gives 2000 < 3000 and lies
    // in the upper-right half.
    return static_cast<long long>(point.y - piece.y) * piece.width <
           static_cast<long long>(point.x - piece.x) * piece.height;
}

bool ownsUpperRightTriangle(int typeTag) {
    return typeTag == cutting::HS || typeTag == cutting::CVS;
}

}  // namespace qz::Tavrin
