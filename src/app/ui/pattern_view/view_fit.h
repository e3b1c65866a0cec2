#pragma once
// The size of the window that shows a pattern on the cut-map page and the
// rectangle of the pattern in it, for a container size, the trimmed sheet's
// size and the zoom. With autoscale the axis with room to spare is stretched
// by the whole ratio of the two scales, so the picture fills the container.
#include <wx/gdicmn.h>

namespace qz::Tavrin {

struct ViewFit {
    wxSize size;  // of the window the view draws on
    wxRect rect;  // the view's rectangle in it
};

// A container or sheet without size gives a window of no size and no rectangle.
ViewFit fitPatternView(const wxSize& container, double sheetWidth, double sheetHeight, int zoom,
                       bool autoscale);

}  // namespace qz::Tavrin
