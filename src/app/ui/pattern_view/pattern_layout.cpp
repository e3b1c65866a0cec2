/*
 * Lays a pattern tree out by recursion from the root's rectangle. Each cut node puts its block of
 * parts in the top-left corner and passes the space below and to the right on to its children,
 * until the leaves are reached. Children take what remains in whole pixels after the block, so
 * rounding opens no gaps between them.
 */
#include "app/ui/pattern_view/pattern_layout.h"

#include <cmath>

#include "cutting/cut_type.h"

namespace qz::Tavrin {
namespace {

// length less its share that `rest` takes of `whole`, truncated; nothing to
// share when the whole has no size.
int blockLength(int length, double whole, double rest) {
    if (!(whole > 0)) return 0;
    // With 200 pixels for a whole of 2.0 and a rest of 0.5, the block takes 200 - 50 = 150.
    return static_cast<int>(std::trunc(length - length / whole * rest));
}

int typeOf(const cutting::PatternNode& node) { return node.operation->typeTag; }

void layoutNode(const std::shared_ptr<cutting::PatternNode>& node, const wxRect& rect,
                PatternLayout& layout) {
    if (node->isLeaf()) {
        // A leaf is entered twice, as a remnant and as a node.
        layout.sheets.push_back({rect, node});
        layout.nodes.push_back({rect, node});
        return;
    }
    // Computed first, because both children's rectangles are measured from the block.
    const wxRect strip = partStrip(*node, rect);
    const int count = node->operation->quantity;
    const bool vertical = cutting::ICutOperationType::byIndex(typeOf(*node)).isVertical();
    for (int i = 0; i < count; ++i) layout.parts.push_back({stripPiece(strip, count, i, vertical), node, i});
    if (node->lbNode) layoutNode(node->lbNode, firstChildRect(*node, rect, strip), layout);
    if (node->rtNode) layoutNode(node->rtNode, secondChildRect(*node, rect, strip), layout);
    // Added after the recursion, so a search from the front meets a child before the parent whose
    // rectangle holds it.
    layout.nodes.push_back({rect, node});
}

}  // namespace

wxRect partStrip(const cutting::PatternNode& node, const wxRect& rect) {
    // The block is known only as what the two children leave over, so a node lacking either of
    // them has none.
    if (node.isLeaf() || !node.operation->sheet || !node.lbNode || !node.rtNode) return {};
    const cutting::Sheet& divided = *node.operation->sheet;
    // A child without a sheet takes no share, and the block then spans the full side.
    const double belowHeight = node.lbNode->sheet ? node.lbNode->sheet->height : 0;
    const double rightWidth = node.rtNode->sheet ? node.rtNode->sheet->width : 0;
    return {rect.x, rect.y, blockLength(rect.width, divided.width, rightWidth),
            blockLength(rect.height, divided.height, belowHeight)};
}

wxRect stripPiece(const wxRect& strip, int count, int index, bool vertical) {
    if (count < 1) return {};
    if (vertical) {
        // Each piece ends where the same formula starts the next one, so rounding neither gaps nor
        // overlaps: 10 pixels in 4 give heights 2, 3, 2, 3.
        const int top = index * strip.height / count;
        return {strip.x, strip.y + top, strip.width, (index + 1) * strip.height / count - top};
    }
    const int left = index * strip.width / count;
    return {strip.x + left, strip.y, (index + 1) * strip.width / count - left, strip.height};
}

wxRect firstChildRect(const cutting::PatternNode& node, const wxRect& rect, const wxRect& strip) {
    wxRect child(rect.x, rect.y + strip.height, rect.width, rect.height - strip.height);
    const int type = typeOf(node);
    // The corner beyond the block goes to just one child. In a rectangle of 100 by 80 with a block
    // of 60 by 50, VS and CHS give this child 60 by 30 and the second 40 by 80.
    if (type == cutting::VS || type == cutting::CHS) child.width = strip.width;
    return child;
}

wxRect secondChildRect(const cutting::PatternNode& node, const wxRect& rect, const wxRect& strip) {
    wxRect child(rect.x + strip.width, rect.y, rect.width - strip.width, rect.height);
    const int type = typeOf(node);
    // The opposite case: in the same rectangle, HS and CVS give the first child 100 by 30 and this
    // one 40 by 50.
    if (type == cutting::HS || type == cutting::CVS) child.height = strip.height;
    return child;
}

PatternLayout layoutPattern(const std::shared_ptr<cutting::PatternNode>& root, const wxRect& rect) {
    PatternLayout layout;
    if (!root || !root->sheet || rect.width <= 0 || rect.height <= 0) return layout;
    // The negated comparisons also turn away sizes that are not numbers.
    if (!(root->sheet->width > 0) || !(root->sheet->height > 0)) return layout;
    layoutNode(root, rect, layout);
    return layout;
}

}  // namespace qz::Tavrin
