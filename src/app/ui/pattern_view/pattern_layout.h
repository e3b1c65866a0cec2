#pragma once
// A cutting pattern's tree laid out to scale in an integer rectangle: the
// rectangle of every placed part, of every leaf (remnant) and of every node.
#include <wx/gdicmn.h>

#include <memory>
#include <vector>

#include "cutting/pattern_node.h"

namespace qz::Tavrin {

// The block of parts that a node's cut makes, in the node's rectangle: the
// share of the rectangle that the two pieces left by the cut do not take.
// Empty for a leaf; a sheet without size gives an empty block.
wxRect partStrip(const cutting::PatternNode& node, const wxRect& rect);
// Piece index of count equal pieces of the strip, along y for the vertical
// cut types; the pieces tile the strip exactly (100 in 3: 33, 33, 34).
wxRect stripPiece(const wxRect& strip, int count, int index, bool vertical);
// The rectangles of the node's first (below the block) and second (right of
// the block) child.
wxRect firstChildRect(const cutting::PatternNode& node, const wxRect& rect, const wxRect& strip);
wxRect secondChildRect(const cutting::PatternNode& node, const wxRect& rect, const wxRect& strip);

struct LaidSheet {
    wxRect rect;
    std::shared_ptr<cutting::PatternNode> node;  // a leaf
};
struct LaidPart {
    wxRect rect;
    std::shared_ptr<cutting::PatternNode> node;  // the node whose cut yields the part
    int index = 0;                                // the piece among the cut's count
};
struct LaidNode {
    wxRect rect;
    std::shared_ptr<cutting::PatternNode> node;
};

// Parts of a node come before its first child's subtree, which comes before
// its second child's; a node follows both its children's nodes. A rectangle
// without area or a root sheet without size lays out nothing.
struct PatternLayout {
    std::vector<LaidSheet> sheets;
    std::vector<LaidPart> parts;
    std::vector<LaidNode> nodes;
};
PatternLayout layoutPattern(const std::shared_ptr<cutting::PatternNode>& root, const wxRect& rect);

}  // namespace qz::Tavrin
