#pragma once
// Where a page printed through GTK really starts. wx moves the origin of
// each page back to the paper's corner by the page setup's left and top
// margins, whatever the orientation; GTK had moved it into the margins of
// the sheet as it lies, which in landscape are the sheet's bottom and left
// ones. A landscape page would start that far from the corner, its right
// side running over the right margin by as much.
#include <wx/geometry.h>

class wxPrintData;

namespace qz::Tavrin {

// The margins of a GTK page setup, in points, of the sheet as portrait.
struct SheetMargins {
    double top = 0;
    double bottom = 0;
    double left = 0;
    double right = 0;
};

// GTK's orientations, by its numbers.
enum class SheetOrientation { portrait = 0, landscape = 1, reversePortrait = 2, reverseLandscape = 3 };

// How far from the paper's top left corner a page's origin lies once wx
// has moved it, in points.
wxPoint2DDouble pageOriginOffset(SheetOrientation orientation, const SheetMargins& margins);

// That offset for the page GTK is printing with the print data (its
// native data shared with the printer's); zero when no GTK page is under
// way or the toolkit's functions cannot be found.
wxPoint2DDouble gtkPageOriginOffset(wxPrintData& data);

}  // namespace qz::Tavrin
