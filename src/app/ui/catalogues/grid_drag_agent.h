#pragma once
// Lets the user drag the grid's current row onto a folder of the tree: an
// event handler pushed onto the grid's cell window. It moves nothing itself:
// the drop is the tree's command, whose observer (the panel) moves the record.
#include <wx/event.h>
#include <wx/treebase.h>

namespace qz::dpm {
class DataGrid;
}

namespace qz::Tavrin {

class AppContext;

class RubricatorTree;

class GridToRubricatorTreeDnDAgent : public wxEvtHandler {
public:
    enum State { idle = 0, pressed = 1, dragging = 2 };

    // The drag shows the context's cursor of a dragged tree item.
    GridToRubricatorTreeDnDAgent(dpm::DataGrid* grid, RubricatorTree* tree, AppContext& context);

    State state() const { return state_; }

private:
    void onLeftDown(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    // The tree item under a point of the grid's cell window.
    wxTreeItemId itemAt(const wxPoint& point) const;

    dpm::DataGrid* grid_;
    RubricatorTree* tree_;
    AppContext& context_;
    State state_ = idle;
    wxPoint pressPoint_;
    wxTreeItemId lastHighlight_;
};

}  // namespace qz::Tavrin
