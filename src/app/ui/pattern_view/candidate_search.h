#pragma once
// Where a piece taken out of a pattern can go again: on every free leaf,
// each cut of the machine that fits a block of the part, or the whole
// taken-out subtree rebuilt on the leaf. And the geometry by which the user
// chooses among the cut types offered for one place.
#include <wx/gdicmn.h>

#include <memory>
#include <vector>

#include "cutting/pattern.h"

namespace qz::Tavrin {

// candidates[i] is a copy of the free leaf targets[i] with the piece already
// cut into it.
struct Alternatives {
    std::vector<std::shared_ptr<cutting::PatternNode>> candidates;
    std::vector<std::shared_ptr<cutting::PatternNode>> targets;
};

// For each free leaf under node, for each cut type of the machine (in its
// order) whose part cuts stay within the machine's level limit + 1: one
// candidate per feasible count from 1 up to the type's fit count.
void collectPartAlternatives(const cutting::Tool& tool,
                             const std::shared_ptr<cutting::PatternNode>& node,
                             const std::shared_ptr<cutting::Part>& part, Alternatives& found);
// For each free leaf under node on which the subtree can be rebuilt with the
// pattern's machine: a copy of the rebuilt leaf. The leaves are left free.
void collectSubtreeAlternatives(const cutting::Pattern& pattern,
                                const std::shared_ptr<cutting::PatternNode>& node,
                                const cutting::PatternNode& subtree, Alternatives& found);

// The last of the count pieces of a candidate's strip, at its far end.
wxRect lastPiece(const wxRect& strip, int count, int typeTag);
// The point lies in the upper-right triangle of the piece (its diagonal
// from the top-left to the bottom-right corner belongs to the lower-left one).
bool inUpperRightTriangle(const wxRect& piece, const wxPoint& point);
// HS and CVS, which cut first across the width, own the upper-right
// triangle; VS and CHS the lower-left one.
bool ownsUpperRightTriangle(int typeTag);

}  // namespace qz::Tavrin
