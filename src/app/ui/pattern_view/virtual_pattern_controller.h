#pragma once
// One manual edit of a pattern: the places where the piece taken out (one
// part, or a subtree of cuts) can go, found with the cutting model's own fit
// tests, and their views, which are drawn over the pattern, highlighted under
// the pointer and applied on release. The pattern view makes one when an edit
// begins and drops it when the left button is released.
#include <memory>
#include <vector>

#include "app/ui/pattern_view/candidate_search.h"
#include "app/ui/pattern_view/pattern_view.h"

namespace qz::Tavrin {

class VirtualPatternController {
public:
    enum Mode { partMode = 0, subtreeMode = 1, childMode = 2 };

    class VirtualPatternNodeView : public PatternView::PatternNodeView {
    public:
        // Makes child views (mode 2) for the node's children first, into views.
        VirtualPatternNodeView(PatternView* view, const wxRect& rect,
                               std::shared_ptr<cutting::PatternNode> node,
                               std::shared_ptr<cutting::PatternNode> target, int mode,
                               std::vector<VirtualPatternNodeView>& views);

        void drawOnWindow(wxDC& dc) override;
        virtual void onHover(const wxPoint& point);
        // True when the place was applied to the pattern.
        bool onLeftClick(const wxPoint& point);

        // The block of parts in rect, and its last piece (one part's place).
        wxRect strip() const;
        wxRect lastPiece() const;
        // What the pointer over it points at: the last piece for one part
        // (and then only the triangle of the cut type), else the whole rect.
        wxRect hoverArea() const;
        bool accepts(const wxPoint& point) const;

        int mode;
        std::shared_ptr<cutting::PatternNode> target;
    };

    explicit VirtualPatternController(PatternView* view) : view(view) {}

    void collectAlternatives(const cutting::Tool& tool, const std::shared_ptr<cutting::PatternNode>& node,
                             const std::shared_ptr<cutting::Part>& part);
    void probeLeaves(const std::shared_ptr<cutting::PatternNode>& node, const cutting::PatternNode& subtree);
    void buildViews(int mode);

    std::vector<VirtualPatternNodeView> views;  // per candidate: its children's views, then its own
    std::vector<std::shared_ptr<cutting::PatternNode>> candidates;
    std::vector<std::shared_ptr<cutting::PatternNode>> targets;
    PatternView* view;
};

}  // namespace qz::Tavrin
