/*
 * Turns a press on a grid cell and the following motion into a drop on the tree. A press arms the
 * agent and captures the mouse, so that motion and release over the tree still arrive here; motion
 * starts the drag and moves the highlight; the release ends it and calls the tree's dropRowsOn.
 */
#include "app/ui/catalogues/grid_drag_agent.h"

#include "app/core/catalogues/rubric_edits.h"
#include "app/ui/catalogues/rubricator_tree.h"
#include "app/ui/context/app_context.h"
#include "dpm/data_grid.h"

namespace qz::Tavrin {

GridToRubricatorTreeDnDAgent::GridToRubricatorTreeDnDAgent(dpm::DataGrid* grid, RubricatorTree* tree,
                                                           AppContext& context)
    : grid_(grid), tree_(tree), context_(context) {
    Bind(wxEVT_LEFT_DOWN, &GridToRubricatorTreeDnDAgent::onLeftDown, this);
    Bind(wxEVT_MOTION, &GridToRubricatorTreeDnDAgent::onMotion, this);
    Bind(wxEVT_LEFT_UP, &GridToRubricatorTreeDnDAgent::onLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &GridToRubricatorTreeDnDAgent::onCaptureLost, this);
}

void GridToRubricatorTreeDnDAgent::onLeftDown(wxMouseEvent& event) {
    event.Skip();  // the grid moves its cursor to the pressed cell
    int x = 0, y = 0;
    // Mouse positions count from the visible corner, cell lookup from the start of the content:
    // scrolled down by 200, a press at y 30 is looked up at 230.
    grid_->CalcUnscrolledPosition(event.GetX(), event.GetY(), &x, &y);
    if (grid_->XToCol(x) == wxNOT_FOUND || grid_->YToRow(y) == wxNOT_FOUND) return;
    pressPoint_ = event.GetPosition();
    state_ = pressed;
    if (!grid_->GetGridWindow()->HasCapture()) grid_->GetGridWindow()->CaptureMouse();
}

// Converts through screen coordinates, and returns an invalid item when the point misses every
// item.
wxTreeItemId GridToRubricatorTreeDnDAgent::itemAt(const wxPoint& point) const {
    const wxPoint onTree = tree_->ScreenToClient(grid_->GetGridWindow()->ClientToScreen(point));
    int flags = 0;
    const wxTreeItemId item = tree_->HitTest(onTree, flags);
    return (flags & (wxTREE_HITTEST_ONITEMLABEL | wxTREE_HITTEST_ONITEMICON |
                     wxTREE_HITTEST_ONITEMINDENT | wxTREE_HITTEST_ONITEMRIGHT |
                     wxTREE_HITTEST_ONITEMBUTTON))
               ? item
               : wxTreeItemId();
}

void GridToRubricatorTreeDnDAgent::onMotion(wxMouseEvent& event) {
    if (state_ == idle) {
        event.Skip();
        return;
    }
    const wxPoint moved = event.GetPosition() - pressPoint_;
    // Once the threshold is passed, the same event falls through to the block below and highlights
    // at once.
    if (state_ == pressed && startsRowDrag(moved.x, moved.y)) {
        state_ = dragging;
        wxSetCursor(context_.getDragTreeItemCursor());
    }
    if (state_ == dragging) {
        const wxTreeItemId item = itemAt(event.GetPosition());
        if (lastHighlight_.IsOk() && lastHighlight_ != item)
            tree_->SetItemDropHighlight(lastHighlight_, false);
        if (item.IsOk()) tree_->SetItemDropHighlight(item, true);
        lastHighlight_ = item;
    }
}

void GridToRubricatorTreeDnDAgent::onLeftUp(wxMouseEvent& event) {
    event.Skip();
    const State was = state_;
    // Reset before the drop runs, so that events arriving meanwhile find no drag in progress.
    state_ = idle;
    if (was == idle) return;
    if (grid_->GetGridWindow()->HasCapture()) grid_->GetGridWindow()->ReleaseMouse();
    if (was != dragging) return;
    wxSetCursor(wxNullCursor);
    if (lastHighlight_.IsOk()) tree_->SetItemDropHighlight(lastHighlight_, false);
    lastHighlight_ = wxTreeItemId();
    const wxTreeItemId item = itemAt(event.GetPosition());
    if (item.IsOk()) tree_->dropRowsOn(item);
}

// The capture is already gone, so nothing is released here, and the drag ends without a drop.
void GridToRubricatorTreeDnDAgent::onCaptureLost(wxMouseCaptureLostEvent&) {
    if (state_ == dragging) wxSetCursor(wxNullCursor);
    if (lastHighlight_.IsOk()) tree_->SetItemDropHighlight(lastHighlight_, false);
    lastHighlight_ = wxTreeItemId();
    state_ = idle;
}

}  // namespace qz::Tavrin
