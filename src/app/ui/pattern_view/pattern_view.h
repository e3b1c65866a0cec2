#pragma once
// One cutting pattern laid out and drawn to scale: its parts, its remnants
// and their labels. On the cut-map page it draws on a window, whose events it
// sees first (it pushes itself onto the window's handler stack), highlights
// the element under the pointer and lets the user take a part out and place
// it again (virtual_pattern_controller.h). For reports and printing, a view
// without a window draws into any device context through draw().
//
// Before each change by editing the view sends EVT_PATTERN_CHANGING (id
// 8192), through its own handler chain and so to the window and its
// parents; when an edit ends, EVT_PATTERN_EDIT_ENDED (id 8193).
#include <wx/dc.h>
#include <wx/event.h>
#include <wx/font.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <memory>
#include <optional>
#include <vector>

#include "app/ui/pattern_view/element_labels.h"
#include "app/ui/pattern_view/pattern_drawing.h"
#include "cutting/pattern.h"

namespace qz::Tavrin {

class VirtualPatternController;

constexpr int patternChangingId = 8192;
constexpr int patternEditEndedId = 8193;
wxDECLARE_EVENT(EVT_PATTERN_CHANGING, wxCommandEvent);
wxDECLARE_EVENT(EVT_PATTERN_EDIT_ENDED, wxCommandEvent);

class PatternView : public wxEvtHandler {
public:
    class PatternElementView {
    public:
        PatternElementView(PatternView* view, const wxRect& rect) : view(view), rect(rect) {}
        virtual ~PatternElementView() = default;
        // Stores the flag and has the element drawn again on the window.
        virtual void setSelected(bool flag);
        // On the window, into the paint handler's device context.
        virtual void drawOnWindow(wxDC& dc);
        // Into a report's or printer's device context; stripPositions are the
        // x positions at which the drawing is cut into bands.
        virtual void drawToDC(wxDC& dc, const std::vector<int>& stripPositions, double scale);

        PatternView* view;
        wxRect rect;
        bool selected = false;  // the pointer is over it
    };

    // A leaf of the tree: a remnant.
    class SheetView : public PatternElementView {
    public:
        SheetView(PatternView* view, const wxRect& rect, std::shared_ptr<cutting::Sheet> sheet)
            : PatternElementView(view, rect), sheet(std::move(sheet)) {}
        void drawOnWindow(wxDC& dc) override;
        void drawToDC(wxDC& dc, const std::vector<int>& stripPositions, double scale) override;

        std::shared_ptr<cutting::Sheet> sheet;
    };

    // One placed part: piece index of node's cut.
    class PartView : public PatternElementView {
    public:
        PartView(PatternView* view, const wxRect& rect, std::shared_ptr<cutting::PatternNode> node,
                 int index)
            : PatternElementView(view, rect), node(std::move(node)), index(index) {}
        void drawOnWindow(wxDC& dc) override;
        void drawToDC(wxDC& dc, const std::vector<int>& stripPositions, double scale) override;
        // A press inside takes the part's cut out of the pattern and starts
        // its edit; true when it took the press.
        bool onClick(const wxPoint& point);

        std::shared_ptr<cutting::PatternNode> node;
        int index;
    };

    // A node of the tree; draws nothing itself.
    class PatternNodeView : public PatternElementView {
    public:
        PatternNodeView(PatternView* view, const wxRect& rect, std::shared_ptr<cutting::PatternNode> node)
            : PatternElementView(view, rect), node(std::move(node)) {}

        std::shared_ptr<cutting::PatternNode> node;
    };

    // window: the window to draw on, or none for drawing into device contexts.
    PatternView(const wxRect& rect, wxWindow* window);
    ~PatternView() override;
    PatternView(const PatternView&) = delete;
    PatternView& operator=(const PatternView&) = delete;

    // Lays the pattern out in rect and draws its remnants and parts into dc,
    // fonts scaled by scale; clears nothing and draws no candidates.
    virtual void draw(wxDC& dc, const std::vector<int>& stripPositions, double scale);

    void loadViewOptions();
    void rebuildViews();

    // Starts placing part, or the subtree taken out of the pattern.
    void beginEdit(const std::shared_ptr<cutting::Part>& part);
    void beginNodeEdit(const std::shared_ptr<cutting::PatternNode>& subtree);
    void endEdit();
    bool isEditing() const { return controller != nullptr; }

    // The view of that very node; assertion_failed when it has none. Views
    // laid out for another pattern or rectangle are rebuilt first.
    PatternNodeView& findNodeView(const std::shared_ptr<cutting::PatternNode>& node);

    // Sends EVT_PATTERN_CHANGING and remembers that it did.
    void notifyChange();

    // Text measured with the device context in the view's fonts.
    Label buildPartLabel(wxDC& dc, const cutting::Part& part, bool underline, double scale);
    Label buildSheetLabel(wxDC& dc, const cutting::Sheet& sheet, bool underline, double scale);
    Label buildCandidateLabel(wxDC& dc, int count, bool underline);
    void fitAndDrawLabel(wxDC& dc, const wxRect& box, const Label& label, LabelAlignment alignment,
                         bool underline, double scale);
    // Has the window paint that rectangle again.
    void refreshRect(const wxRect& area);
    // The pointer shape while editing.
    void setPointer(const wxCursor& cursor);
    void setPointer(EditPointer pointer) { setPointer(pointerOf(pointer, pointers)); }

    wxWindow* window;
    // The program's cursors for the pointer while editing; stock shapes until set.
    EditPointers pointers;
    std::shared_ptr<cutting::Pattern> pattern;
    bool changeNotified = true;
    wxRect rect;
    std::vector<SheetView> sheetViews;
    std::vector<PartView> partViews;
    std::vector<PatternNodeView> nodeViews;
    wxFont labelsFont;
    wxFont dimensionsFont;
    wxColour partsColor;
    wxColour sheetsColor;
    wxColour candidateColor;
    bool showPartName = false;
    bool showPartLabel = false;
    bool showPartDimensions = true;
    bool showSheetDimensions = true;
    std::shared_ptr<VirtualPatternController> controller;

private:
    void onPaint(wxPaintEvent& event);
    void onEraseBackground(wxEraseEvent& event);
    void onMouseMove(wxMouseEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    // Takes the cut of node out of the pattern and starts placing it.
    void pickUp(const std::shared_ptr<cutting::PatternNode>& node);
    void startEdit(const std::shared_ptr<VirtualPatternController>& edit);
    void hover(const std::optional<wxPoint>& point);
    void sendNotification(wxEventType type, int id);
    bool viewsAreStale() const;
    LabelContent labelContent() const;

    // The window may go first when its owner forgets the view.
    wxWeakRef<wxWindow> windowAlive_;
    // The pattern and rectangle the views were laid out for.
    std::shared_ptr<cutting::Pattern> laidPattern_;
    std::shared_ptr<cutting::PatternNode> laidRoot_;
    wxRect laidRect_;
    bool laidOut_ = false;
    // The pointer over the window, kept so that views rebuilt at a paint
    // stay highlighted.
    std::optional<wxPoint> pointer_;
};

}  // namespace qz::Tavrin
