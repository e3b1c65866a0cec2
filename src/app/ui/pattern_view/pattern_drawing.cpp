/*
 * Draws label runs and bevelled rectangles on a device context, and supplies the fonts, pens,
 * colours and cursors for the view. LabelFonts scales both fonts once; measuring and drawing with
 * the same object keeps the runs at their measured widths. The drawing functions leave their last
 * font, pen or brush selected, so a caller that needs its own must set it again.
 */
#include "app/ui/pattern_view/pattern_drawing.h"

#include <wx/brush.h>
#include <wx/pen.h>

#include <algorithm>
#include <cmath>

namespace qz::Tavrin {
namespace {

// Works on a copy, so the settings' font keeps its size. The scaled size is truncated: 9 points at
// 0.5 give 4.
wxFont scaled(const wxFont& font, bool underline, double scale) {
    wxFont copy(font);
    if (!copy.IsOk()) copy = *wxNORMAL_FONT;
    // A font of no size cannot be drawn; the smallest is a point.
    copy.SetPointSize(std::max(1, static_cast<int>(std::trunc(copy.GetPointSize() * scale))));
    copy.SetUnderlined(underline);
    return copy;
}

// A device context without a valid font counts as different, so the wanted one gets selected.
bool sameFont(const wxFont& current, const wxFont& font) { return current.IsOk() && current == font; }

}  // namespace

LabelFonts::LabelFonts(const wxFont& labels, const wxFont& dimensions, bool underline, double scale)
    : labels(scaled(labels, underline, scale)), dimensions(scaled(dimensions, underline, scale)) {}

// Keeps a reference to the fonts and the device context, so both must outlive the measurer.
wxSize DcTextMeasurer::measure(const std::wstring& text, LabelFont font) {
    const wxFont& wanted = fonts_.of(font);
    if (!sameFont(dc_.GetFont(), wanted)) dc_.SetFont(wanted);
    return dc_.GetTextExtent(text);
}

void drawRuns(wxDC& dc, const std::vector<PlacedRun>& runs, const LabelFonts& fonts) {
    for (const auto& run : runs) {
        const wxFont& wanted = fonts.of(run.font);
        if (!sameFont(dc.GetFont(), wanted)) dc.SetFont(wanted);
        // A positive angle turns counter-clockwise in wxWidgets, so 90 degrees reads upwards, as
        // placeRow assumes.
        if (run.angle == 0)
            dc.DrawText(run.text, run.x, run.y);
        else
            dc.DrawRotatedText(run.text, run.x, run.y, run.angle);
    }
}

int outlineWidth(double deviceScale) {
    // Written as a negation so that a scale that is not a number also gives 1.
    if (!(deviceScale > 0) || deviceScale >= 1) return 1;
    // A scale of 0.3 gives 3.33, rounded up to 4. The small subtraction keeps a quotient a hair
    // above a whole number, such as 10, from becoming 11.
    return static_cast<int>(std::ceil(1 / deviceScale - 1e-9));
}

wxPen outlinePen(const wxDC& dc) {
    double userX = 1, userY = 1, logicalX = 1, logicalY = 1;
    dc.GetUserScale(&userX, &userY);
    dc.GetLogicalScale(&logicalX, &logicalY);
    // The smaller scale asks for the wider pen, so lines hold a full pixel along both axes; a
    // mirrored axis has a negative scale, hence the absolute values.
    const double scale = std::min(std::abs(userX * logicalX), std::abs(userY * logicalY));
    return wxPen(*wxBLACK, outlineWidth(scale), wxPENSTYLE_SOLID);
}

void drawBevelRect(wxDC& dc, const wxColour& colour, const wxRect& rect) {
    dc.SetBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(rect);
    const int r = colour.Red(), g = colour.Green(), b = colour.Blue();
    // A channel of 100 becomes 80 in the dark shade; the light one halves its distance to white,
    // giving 178.
    const wxColour dark(r * 4 / 5, g * 4 / 5, b * 4 / 5);
    const wxColour light(255 - (255 - r) / 2, 255 - (255 - g) / 2, 255 - (255 - b) / 2);
    const int x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    dc.SetPen(wxPen(dark, 1, wxPENSTYLE_SOLID));
    dc.DrawLine(x + w - 1, y + h - 1, x, y + h - 1);
    dc.DrawLine(x + w - 1, y + h - 1, x + w - 1, y);
    // The light edges come last and so cover the corners they share with the dark ones.
    dc.SetPen(wxPen(light, 1, wxPENSTYLE_SOLID));
    dc.DrawLine(x, y, x, y + h);
    dc.DrawLine(x, y, x + w, y);
}

wxColour candidateColourOf(const wxColour& parts, const wxColour& sheets) {
    return wxColour((parts.Red() + sheets.Red()) / 2, (parts.Green() + sheets.Green()) / 2,
                    (parts.Blue() + sheets.Blue()) / 2);
}

wxCursor pointerOf(EditPointer pointer, const EditPointers& pointers) {
    const wxCursor& cursor = pointer == EditPointer::drag            ? pointers.drag
                             : pointer == EditPointer::horizontalCut ? pointers.horizontalCut
                                                                     : pointers.verticalCut;
    // A cursor that was loaded wins; the stock shapes below are reached only without it.
    if (cursor.IsOk()) return cursor;
    switch (pointer) {
        case EditPointer::horizontalCut: return wxCursor(wxCURSOR_SIZENS);
        case EditPointer::verticalCut: return wxCursor(wxCURSOR_SIZEWE);
        case EditPointer::drag: break;
    }
    return wxCursor(wxCURSOR_HAND);
}

}  // namespace qz::Tavrin
