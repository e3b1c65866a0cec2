/*
 * Lays a cutting pattern out as flat lists of element views and paints them on a window or into a
 * given device context. Painting and draw() reload the options and rebuild the lists first;
 * between paints the mouse handlers test the pointer against those lists. A press on a part
 * empties its node in the tree and hands a clone to a VirtualPatternController. While controller
 * is set, pointer moves go to its candidates, and the release offers them the drop point and ends
 * the edit. rebuildViews() destroys the element views, so no pointer or reference into the lists
 * may be kept across it.
 */
#include "app/ui/pattern_view/pattern_view.h"

#include <wx/brush.h>
#include <wx/dcclient.h>
#include <wx/pen.h>

#include <algorithm>

#include "app/core/shell/options_values.h"
#include "app/ui/pattern_view/pattern_drawing.h"
#include "app/ui/pattern_view/pattern_layout.h"
#include "app/ui/pattern_view/virtual_pattern_controller.h"
#include "app/ui/shell/font_codes.h"
#include "domains/unit_formats.h"
#include "tools/errors.h"
#include "tools/property_registry.h"

namespace qz::Tavrin {

wxDEFINE_EVENT(EVT_PATTERN_CHANGING, wxCommandEvent);
wxDEFINE_EVENT(EVT_PATTERN_EDIT_ENDED, wxCommandEvent);

namespace {

// Remnants drawn by drawToDC get this fixed grey instead of the sheetsColor option.
const wxColour reportRemnantGrey(192, 192, 192);

}  // namespace

// Element views.

void PatternView::PatternElementView::setSelected(bool flag) {
    selected = flag;
    // Nothing is drawn here: the rectangle is only marked for repainting, and the flag takes
    // effect in the next paint event.
    view->refreshRect(rect);
}

void PatternView::PatternElementView::drawOnWindow(wxDC&) {}

void PatternView::PatternElementView::drawToDC(wxDC&, const std::vector<int>&, double) {}

void PatternView::SheetView::drawOnWindow(wxDC& dc) {
    drawBevelRect(dc, view->sheetsColor, rect);
    // A remnant without a sheet, or one that gets no label, still shows as a plain bevelled
    // rectangle.
    if (!sheet || !isLabelledRemnant(*sheet)) return;
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    dc.SetTextBackground(view->sheetsColor);
    const Label label = view->buildSheetLabel(dc, *sheet, selected, 1.0);
    view->fitAndDrawLabel(dc, rect, label, LabelAlignment::centred, selected, 1.0);
}

void PatternView::SheetView::drawToDC(wxDC& dc, const std::vector<int>& stripPositions, double scale) {
    dc.SetBrush(wxBrush(reportRemnantGrey, wxBRUSHSTYLE_SOLID));
    dc.SetPen(outlinePen(dc));
    dc.DrawRectangle(rect);
    if (!sheet || !isLabelledRemnant(*sheet)) return;
    // The label goes into the box chosen for the band positions, not simply into the middle of
    // rect as on the window.
    const LabelBox box = stripLabelBox(rect, stripPositions);
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    dc.SetTextBackground(*wxWHITE);
    // The highlight belongs to the pointer, so selected is ignored here and the label is never
    // underlined.
    const Label label = view->buildSheetLabel(dc, *sheet, false, scale);
    view->fitAndDrawLabel(dc, box.box, label, box.alignment, false, scale);
}

void PatternView::PartView::drawOnWindow(wxDC& dc) {
    drawBevelRect(dc, view->partsColor, rect);
    if (!node->operation || !node->operation->part) return;
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    dc.SetTextBackground(view->partsColor);
    const Label label = view->buildPartLabel(dc, *node->operation->part, selected, 1.0);
    view->fitAndDrawLabel(dc, rect, label, LabelAlignment::centred, selected, 1.0);
}

void PatternView::PartView::drawToDC(wxDC& dc, const std::vector<int>& stripPositions, double scale) {
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetPen(outlinePen(dc));
    dc.DrawRectangle(rect);
    if (!node->operation || !node->operation->part) return;
    const LabelBox box = stripLabelBox(rect, stripPositions);
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    dc.SetTextBackground(*wxWHITE);
    const Label label = view->buildPartLabel(dc, *node->operation->part, false, scale);
    view->fitAndDrawLabel(dc, box.box, label, box.alignment, false, scale);
}

bool PatternView::PartView::onClick(const wxPoint& point) {
    if (!rect.Contains(point)) return false;
    // Picking up rebuilds the views, this one among them: keep what it needs.
    PatternView* owner = view;
    // A copy of the shared pointer: pickUp() takes its argument by reference, and a reference to
    // this view's own member would dangle once partViews is cleared.
    const auto picked = node;
    owner->pickUp(picked);
    return true;
}

// The view.

PatternView::PatternView(const wxRect& rect, wxWindow* window)
    : window(window), rect(rect), windowAlive_(window) {
    // Without a window there are no events to bind, and the view serves draw() alone.
    if (!window) return;
    window->SetBackgroundStyle(wxBG_STYLE_PAINT);
    // From here on the window's events reach this view before the window itself. The destructor
    // has to undo this, or the window would keep calling a deleted handler.
    window->PushEventHandler(this);
    Bind(wxEVT_PAINT, &PatternView::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &PatternView::onEraseBackground, this);
    Bind(wxEVT_MOTION, &PatternView::onMouseMove, this);
    // Leaving shares the motion handler, which tells the two apart by event.Leaving().
    Bind(wxEVT_LEAVE_WINDOW, &PatternView::onMouseMove, this);
    Bind(wxEVT_LEFT_DOWN, &PatternView::onLeftDown, this);
    Bind(wxEVT_LEFT_UP, &PatternView::onLeftUp, this);
    // wxWidgets requires a window that captures the mouse to handle the loss of that capture.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &PatternView::onCaptureLost, this);
}

PatternView::~PatternView() {
    // The weak reference turns null when the window is destroyed, while the raw window pointer
    // would dangle, so this must be tested before window is touched.
    if (windowAlive_) {
        if (controller && window->HasCapture()) window->ReleaseMouse();
        window->RemoveEventHandler(this);
    }
    controller.reset();
}

void PatternView::draw(wxDC& dc, const std::vector<int>& stripPositions, double scale) {
    // Options and layout are taken afresh on each call, so a caller may change pattern or rect
    // between calls without rebuilding anything itself.
    loadViewOptions();
    rebuildViews();
    dc.SetTextForeground(*wxBLACK);
    for (auto& sheet : sheetViews) sheet.drawToDC(dc, stripPositions, scale);
    for (auto& part : partViews) part.drawToDC(dc, stripPositions, scale);
}

void PatternView::loadViewOptions() {
    const OptionsValues values =
        OptionsValues::load(tools::PropertyRegistry::instance(), domains::LinearUnits::instance(),
                            domains::DisplayUnits::instance());
    showPartName = values.showPartName;
    showPartLabel = values.showPartLabel;
    showPartDimensions = values.showPartDimensions;
    showSheetDimensions = values.showSheetDimensions;
    labelsFont = fontOf(values.labelsFont);
    dimensionsFont = fontOf(values.dimensionsFont);
    partsColor = colourOf(values.partsColour);
    sheetsColor = colourOf(values.sheetsColour);
    // Derived from the two colours just loaded, so it has to come after them.
    candidateColor = candidateColourOf(partsColor, sheetsColor);
}

void PatternView::rebuildViews() {
    sheetViews.clear();
    partViews.clear();
    nodeViews.clear();
    // Recorded even when there is no pattern, so that viewsAreStale() does not report an empty
    // view as stale for ever.
    laidPattern_ = pattern;
    laidRoot_ = pattern ? pattern->rootNode : nullptr;
    laidRect_ = rect;
    laidOut_ = true;
    if (!pattern) return;
    const PatternLayout layout = layoutPattern(pattern->rootNode, rect);
    for (const auto& sheet : layout.sheets) sheetViews.emplace_back(this, sheet.rect, sheet.node->sheet);
    for (const auto& part : layout.parts) partViews.emplace_back(this, part.rect, part.node, part.index);
    for (const auto& node : layout.nodes) nodeViews.emplace_back(this, node.rect, node.node);
    // Rebuilt views keep the highlight of the element under the pointer.
    if (controller || !pointer_) return;
    // The flag is written directly, not through setSelected(): this also runs inside the paint
    // handler, where asking for a repaint would start an endless chain of them. During an edit the
    // step is skipped, because the highlight then belongs to the candidates.
    for (auto& sheet : sheetViews) sheet.selected = sheet.rect.Contains(*pointer_);
    for (auto& part : partViews) part.selected = part.rect.Contains(*pointer_);
}

bool PatternView::viewsAreStale() const {
    // Compares the pattern and root by pointer and the rectangle by value. A cut removed or added
    // below the same root therefore goes unnoticed; findNodeView() makes up for that with a second
    // try.
    return !laidOut_ || laidPattern_ != pattern || laidRect_ != rect ||
           laidRoot_ != (pattern ? pattern->rootNode : nullptr);
}

PatternView::PatternNodeView& PatternView::findNodeView(const std::shared_ptr<cutting::PatternNode>& node) {
    const auto find = [&]() -> PatternNodeView* {
        for (auto& view : nodeViews)
            if (view.node == node) return &view;
        return nullptr;
    };
    // At most two layouts are made: one if the views are known to be stale, one more if the node
    // is still not found. The returned reference holds only until the next rebuildViews().
    if (viewsAreStale()) rebuildViews();
    PatternNodeView* found = find();
    if (!found) {
        rebuildViews();  // the tree may have changed in place since the last layout
        found = find();
    }
    QZ_ASSERT(found != nullptr);
    return *found;
}

LabelContent PatternView::labelContent() const {
    return {showPartName, showPartLabel, showPartDimensions, showSheetDimensions};
}

Label PatternView::buildPartLabel(wxDC& dc, const cutting::Part& part, bool underline, double scale) {
    // The fonts depend on underline and scale, and fitAndDrawLabel() creates them again from its
    // own arguments. Pass the same two values to both, or the text is measured in one font and
    // drawn in another.
    const LabelFonts fonts(labelsFont, dimensionsFont, underline, scale);
    DcTextMeasurer measurer(dc, fonts);
    return partLabel(part, labelContent(), measurer);
}

Label PatternView::buildSheetLabel(wxDC& dc, const cutting::Sheet& sheet, bool underline, double scale) {
    const LabelFonts fonts(labelsFont, dimensionsFont, underline, scale);
    DcTextMeasurer measurer(dc, fonts);
    return sheetLabel(sheet, labelContent(), measurer);
}

Label PatternView::buildCandidateLabel(wxDC& dc, int count, bool underline) {
    // The scale is fixed at 1.0 because candidates are drawn on the window only.
    const LabelFonts fonts(labelsFont, dimensionsFont, underline, 1.0);
    DcTextMeasurer measurer(dc, fonts);
    return candidateLabel(count, measurer);
}

void PatternView::fitAndDrawLabel(wxDC& dc, const wxRect& box, const Label& label,
                                  LabelAlignment alignment, bool underline, double scale) {
    if (label.empty()) return;
    const LabelFonts fonts(labelsFont, dimensionsFont, underline, scale);
    DcTextMeasurer measurer(dc, fonts);
    // The label is first reduced to what fits the box, then positioned in it, then drawn, all with
    // the same fonts.
    drawRuns(dc, placeLabel(fitLabel(label, box, measurer), box, alignment), fonts);
}

void PatternView::refreshRect(const wxRect& area) {
    if (window) window->RefreshRect(area, false);
}

void PatternView::setPointer(const wxCursor& cursor) {
    if (window) window->SetCursor(cursor);
}

void PatternView::notifyChange() {
    sendNotification(EVT_PATTERN_CHANGING, patternChangingId);
    // Set only after the listeners have returned. startEdit() clears the flag, and a candidate
    // about to be applied checks it, so the placement is announced as a change of its own, apart
    // from the removal.
    changeNotified = true;
}

void PatternView::sendNotification(wxEventType type, int id) {
    wxCommandEvent event(type, id);
    event.SetEventObject(window);
    // Through the window's handler chain, this view first, then up to its parents.
    wxEvtHandler* handler = window ? window->GetEventHandler() : this;
    // ProcessEvent() runs the handlers before it returns, so listeners to EVT_PATTERN_CHANGING
    // still see the pattern as it was.
    handler->ProcessEvent(event);
}

// Editing.

void PatternView::pickUp(const std::shared_ptr<cutting::PatternNode>& node) {
    // Must precede clear(), so that listeners can still read the pattern with the part in it.
    notifyChange();
    // The clone is what gets placed again; it has to be taken before the node is emptied in place
    // on the next line.
    const auto copy = node->clone();
    node->clear();
    changeNotified = true;
    // If either remnant of the cut is itself cut, the whole subtree moves as one piece. For
    // example, a cut with two uncut remnants goes to beginEdit() with its part, but if one of them
    // holds another cut, beginNodeEdit() gets the clone.
    const bool cutFurther = (copy->lbNode && !copy->lbNode->isLeaf()) ||
                            (copy->rtNode && !copy->rtNode->isLeaf());
    if (cutFurther)
        beginNodeEdit(copy);
    else
        beginEdit(copy->operation->part);
}

void PatternView::beginEdit(const std::shared_ptr<cutting::Part>& part) {
    if (!pattern || !pattern->rootNode || !pattern->tool || !part) return;
    auto edit = std::make_shared<VirtualPatternController>(this);
    edit->collectAlternatives(*pattern->tool, pattern->rootNode, part);
    // Needs the candidates found just before, and looks up the rectangles of their targets in this
    // view, which may rebuild the views.
    edit->buildViews(VirtualPatternController::partMode);
    startEdit(edit);
}

void PatternView::beginNodeEdit(const std::shared_ptr<cutting::PatternNode>& subtree) {
    if (!pattern || !pattern->rootNode || !pattern->tool || !subtree) return;
    auto edit = std::make_shared<VirtualPatternController>(this);
    edit->probeLeaves(pattern->rootNode, *subtree);
    edit->buildViews(VirtualPatternController::subtreeMode);
    startEdit(edit);
}

void PatternView::startEdit(const std::shared_ptr<VirtualPatternController>& edit) {
    setPointer(EditPointer::drag);
    // With the mouse captured, a release outside the window still arrives here and ends the edit.
    // wxWidgets stacks captures, so a second one would need a second release.
    if (window && !window->HasCapture()) window->CaptureMouse();
    // Set before rebuildViews(), which then leaves parts and remnants without a highlight.
    controller = edit;
    changeNotified = false;
    rebuildViews();
    if (window) window->Refresh(true);
}

void PatternView::endEdit() {
    // Reset first, so that rebuildViews() restores the highlight under the pointer and listeners
    // to the closing event find isEditing() false.
    controller.reset();
    if (window && window->HasCapture()) window->ReleaseMouse();
    // The drag pointer would otherwise stay over the pattern after the drop.
    setPointer(wxNullCursor);
    rebuildViews();
    sendNotification(EVT_PATTERN_EDIT_ENDED, patternEditEndedId);
}

// Events of the window.

void PatternView::onPaint(wxPaintEvent&) {
    // A wxPaintDC has to be created in each paint handler, even when little is drawn, or the
    // system may keep asking for the same area.
    wxPaintDC dc(window);
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    dc.SetTextForeground(*wxBLACK);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetPen(*wxWHITE_PEN);
    const wxSize outer = window->GetSize();
    const int x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    // Four white bands fill the window around rect. For a window of 800 by 600 and a rect at 10,
    // 10 of 780 by 580, the lower band starts at y = 590 and is 600 - 580 - 10 + 1 = 11 high, one
    // pixel past the edge.
    dc.DrawRectangle(0, 0, outer.x, y);
    dc.DrawRectangle(0, y + h, outer.x, outer.y - h - y + 1);
    dc.DrawRectangle(0, 0, x, outer.y);
    dc.DrawRectangle(x + w, 0, outer.x - w - x + 1, outer.y);
    // Without a pattern no element covers the inside, so it is painted white too.
    if (!pattern) dc.DrawRectangle(rect);
    loadViewOptions();
    rebuildViews();
    for (auto& sheet : sheetViews) sheet.drawOnWindow(dc);
    for (auto& part : partViews) part.drawOnWindow(dc);
    // Candidates come last, to lie over the parts and remnants.
    if (const auto edit = controller)
        for (auto& candidate : edit->views) candidate.drawOnWindow(dc);
}

void PatternView::onEraseBackground(wxEraseEvent&) {
    // The paint handler covers every pixel; erasing first would flicker.
}

void PatternView::onMouseMove(wxMouseEvent& event) {
    event.Skip();
    const wxPoint position = event.GetPosition();
    if (event.Leaving())
        pointer_.reset();
    else
        pointer_ = position;
    if (const auto edit = controller) {
        // The drag pointer is set first; a candidate under the pointer may then replace it with
        // the pointer of its cut.
        setPointer(EditPointer::drag);
        for (auto& candidate : edit->views) candidate.onHover(position);
        return;
    }
    hover(pointer_);
}

void PatternView::hover(const std::optional<wxPoint>& point) {
    const auto update = [&](PatternElementView& element) {
        // No point means the pointer has left, which clears each highlight. Repaints are requested
        // only where the state changes, not on each move.
        const bool inside = point && element.rect.Contains(*point);
        if (element.selected && !inside) element.setSelected(false);
        if (!element.selected && inside) element.setSelected(true);
    };
    for (auto& sheet : sheetViews) update(sheet);
    for (auto& part : partViews) update(part);
}

void PatternView::onLeftDown(wxMouseEvent& event) {
    if (pattern && !controller) {
        // A press can come before the first paint or after pattern was replaced, when the lists do
        // not match it yet.
        if (viewsAreStale()) rebuildViews();
        const wxPoint point = event.GetPosition();
        for (auto& part : partViews)
            if (part.onClick(point)) return;  // the views are rebuilt: stop here
    }
    event.Skip();
}

void PatternView::onLeftUp(wxMouseEvent& event) {
    // The local copy keeps the candidates alive through the loop even if a listener ends the edit
    // meanwhile.
    const auto edit = controller;
    if (!edit) {
        event.Skip();
        return;
    }
    const wxPoint point = event.GetPosition();
    for (auto& candidate : edit->views) candidate.onLeftClick(point);
    // Runs whether or not a candidate took the point. After a release elsewhere, the piece taken
    // out is not put back here.
    endEdit();
}

void PatternView::onCaptureLost(wxMouseCaptureLostEvent&) {
    // Ends the edit without placing anything; endEdit() checks HasCapture(), so a capture already
    // lost is not released again.
    if (controller) endEdit();
}

}  // namespace qz::Tavrin
