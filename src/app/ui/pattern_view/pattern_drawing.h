#pragma once
// Drawing helpers of the pattern view, for any device context.
#include <wx/cursor.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/pen.h>

#include <vector>

#include "app/ui/pattern_view/label_layout.h"

namespace qz::Tavrin {

// The two label fonts as one label draws them: point size scaled, underline set.
struct LabelFonts {
    LabelFonts(const wxFont& labels, const wxFont& dimensions, bool underline, double scale);
    const wxFont& of(LabelFont font) const { return font == LabelFont::labels ? labels : dimensions; }

    wxFont labels;
    wxFont dimensions;
};

// Measures with the device context, selecting a run's font only when it is
// not the current one.
class DcTextMeasurer : public ITextMeasurer {
public:
    DcTextMeasurer(wxDC& dc, const LabelFonts& fonts) : dc_(dc), fonts_(fonts) {}
    wxSize measure(const std::wstring& text, LabelFont font) override;

private:
    wxDC& dc_;
    const LabelFonts& fonts_;
};

// Draws the runs in their fonts, rotated where turned.
void drawRuns(wxDC& dc, const std::vector<PlacedRun>& runs, const LabelFonts& fonts);

// The logical width of a line at least one pixel of the device wide: a
// report page is drawn at its printer's resolution, so a line one logical
// pixel wide comes out a tenth of a screen pixel, grey or gone, in a preview.
int outlineWidth(double deviceScale);
// The black pen of the outlines of parts and sheets on a page: outlineWidth
// at the device context's user and logical scale.
wxPen outlinePen(const wxDC& dc);

// A filled rectangle with lighter top and left and darker bottom and right edges.
void drawBevelRect(wxDC& dc, const wxColour& colour, const wxRect& rect);

// The colour between the parts' and the remnants' fill, for candidate places.
wxColour candidateColourOf(const wxColour& parts, const wxColour& sheets);

enum class EditPointer { drag, horizontalCut, verticalCut };
// The program's cursors "DRAG", "HS" and "VS" as its context loaded them.
struct EditPointers {
    wxCursor drag;
    wxCursor horizontalCut;
    wxCursor verticalCut;
};
// The pointer's cursor of pointers; a stock shape for one that is not Ok.
wxCursor pointerOf(EditPointer pointer, const EditPointers& pointers);

}  // namespace qz::Tavrin
