/*
 * Collects the places where a piece taken out can go and turns them into views that draw,
 * highlight and apply themselves. candidates and targets run in parallel: entry i of one is the
 * new cut, entry i of the other the pattern node it would go into. A search has to fill both
 * before buildViews() is called, which takes each target's rectangle from the pattern view.
 */
#include "app/ui/pattern_view/virtual_pattern_controller.h"

#include <wx/pen.h>

#include "app/ui/pattern_view/pattern_drawing.h"
#include "app/ui/pattern_view/pattern_layout.h"
#include "cutting/cut_type.h"
#include "tools/errors.h"

namespace qz::Tavrin {

using Candidate = VirtualPatternController::VirtualPatternNodeView;

Candidate::VirtualPatternNodeView(PatternView* view, const wxRect& rect,
                                  std::shared_ptr<cutting::PatternNode> node,
                                  std::shared_ptr<cutting::PatternNode> target, int mode,
                                  std::vector<VirtualPatternNodeView>& views)
    : PatternNodeView(view, rect, std::move(node)), mode(mode), target(std::move(target)) {
    // A leaf has no cut and so no strip; this also ends the recursion through the children.
    if (this->node->isLeaf()) return;
    const wxRect block = strip();
    if (this->node->lbNode)
        views.push_back(VirtualPatternNodeView(view, firstChildRect(*this->node, rect, block),
                                               this->node->lbNode, this->target, childMode, views));
    if (this->node->rtNode)
        views.push_back(VirtualPatternNodeView(view, secondChildRect(*this->node, rect, block),
                                               this->node->rtNode, this->target, childMode, views));
}

wxRect Candidate::strip() const { return partStrip(*node, rect); }

wxRect Candidate::lastPiece() const {
    if (node->isLeaf()) return {};
    return Tavrin::lastPiece(strip(), node->operation->quantity, node->operation->typeTag);
}

wxRect Candidate::hoverArea() const { return mode == partMode ? lastPiece() : rect; }

bool Candidate::accepts(const wxPoint& point) const {
    // Child views only show the rest of a subtree; the drop is taken by the candidate at its top.
    if (node->isLeaf() || mode == childMode) return false;
    if (mode == subtreeMode) return rect.Contains(point);
    const wxRect piece = lastPiece();
    // The diagonal splits the piece between the cut types. If two candidates share a piece but own
    // opposite triangles, a point in the upper right is accepted only by the one for which
    // ownsUpperRightTriangle() is true.
    return piece.Contains(point) &&
           inUpperRightTriangle(piece, point) == ownsUpperRightTriangle(node->operation->typeTag);
}

void Candidate::drawOnWindow(wxDC& dc) {
    if (node->isLeaf()) return;
    const wxRect area = mode == partMode ? lastPiece() : strip();
    drawBevelRect(dc, view->candidateColor, area);
    if (mode == partMode) {
        dc.SetPen(*wxBLACK_PEN);
        // Draws the diagonal that divides the two triangles, three pixels in from the edges: for x
        // = 100 and width 40 it runs from 103 to 136.
        dc.DrawLine(area.x + 3, area.y + 3, area.x + area.width - 4, area.y + area.height - 4);
    }
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    dc.SetTextBackground(view->candidateColor);
    const Label label = view->buildCandidateLabel(dc, node->operation->quantity, selected);
    view->fitAndDrawLabel(dc, area, label, LabelAlignment::centred, selected, 1.0);
}

void Candidate::onHover(const wxPoint& point) {
    if (node->isLeaf()) return;
    const wxRect area = hoverArea();
    if (mode == partMode && area.Contains(point)) {
        const bool upperRight = inUpperRightTriangle(area, point);
        const bool horizontalFirst = ownsUpperRightTriangle(node->operation->typeTag);
        // Outside its own triangle a candidate leaves the pointer alone, so it does not overwrite
        // what another candidate on the same piece has set.
        if (upperRight && horizontalFirst) view->setPointer(EditPointer::horizontalCut);
        if (!upperRight && !horizontalFirst) view->setPointer(EditPointer::verticalCut);
    }
    if (selected && !area.Contains(point)) setSelected(false);
    if (!selected && area.Contains(point)) setSelected(true);
}

bool Candidate::onLeftClick(const wxPoint& point) {
    if (!accepts(point)) return false;
    // The change has to be announced before applyTool() alters the tree.
    if (!view->changeNotified) view->notifyChange();
    QZ_ASSERT(view->pattern != nullptr);
    node->applyTool(*view->pattern, target);
    return true;
}

void VirtualPatternController::collectAlternatives(const cutting::Tool& tool,
                                                   const std::shared_ptr<cutting::PatternNode>& node,
                                                   const std::shared_ptr<cutting::Part>& part) {
    // The lists are moved into the search and back, which avoids copying them and hands it any
    // earlier finds.
    Alternatives found{std::move(candidates), std::move(targets)};
    collectPartAlternatives(tool, node, part, found);
    candidates = std::move(found.candidates);
    targets = std::move(found.targets);
}

void VirtualPatternController::probeLeaves(const std::shared_ptr<cutting::PatternNode>& node,
                                           const cutting::PatternNode& subtree) {
    QZ_ASSERT(view->pattern != nullptr);
    Alternatives found{std::move(candidates), std::move(targets)};
    collectSubtreeAlternatives(*view->pattern, node, subtree, found);
    candidates = std::move(found.candidates);
    targets = std::move(found.targets);
}

void VirtualPatternController::buildViews(int mode) {
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // Copied, because a later findNodeView() may rebuild the views and destroy the one
        // referred to.
        const wxRect place = view->findNodeView(targets[i]).rect;
        // Built as a local first: its constructor pushes the children into the same vector, so
        // they precede it there.
        VirtualPatternNodeView candidate(view, place, candidates[i], targets[i], mode, views);
        views.push_back(std::move(candidate));
    }
}

}  // namespace qz::Tavrin
