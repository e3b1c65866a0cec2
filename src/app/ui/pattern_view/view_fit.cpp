/*
 * Scales the sheet by the tighter axis, then enlarges each side by a whole factor.
 */
#include "app/ui/pattern_view/view_fit.h"

#include <algorithm>
#include <cmath>

namespace qz::Tavrin {

ViewFit fitPatternView(const wxSize& container, double sheetWidth, double sheetHeight, int zoom,
                       bool autoscale) {
    // The negated comparisons also reject NaN.
    if (container.x <= 0 || container.y <= 0 || !(sheetWidth > 0) || !(sheetHeight > 0)) return {};
    const double sx = container.x / sheetWidth;
    const double sy = container.y / sheetHeight;
    const double scale = std::min(sx, sy);
    const bool widthLimited = sx < sy;
    // A 1000 by 800 container and 2000 by 500 sheet give scales 0.5 and 1.6, ratio 3; at zoom 1
    // the window is 1000 by 750.
    const int ratio = autoscale ? static_cast<int>(std::trunc(std::max(sx, sy) / scale)) : 1;
    const int fw = std::max(zoom, widthLimited ? 1 : ratio);
    const int fh = std::max(zoom, widthLimited ? ratio : 1);
    const int width = fw * static_cast<int>(std::trunc(sheetWidth * scale));
    const int height = fh * static_cast<int>(std::trunc(sheetHeight * scale));
    return {{width, height}, {10, 10, width - 20, height - 20}};
}

}  // namespace qz::Tavrin
