/*
 * Compares the scale that fits the sheet into the box with the one that fills the box's other
 * side; their ratio decides how many bands are cut, or how far a single drawing is stretched.
 */
#include "app/core/reports/pattern_bands.h"

#include <algorithm>
#include <cmath>

namespace qz::Tavrin {

std::vector<BandRect> patternBands(int x, int y, int boxWidth, int boxHeight, double sheetWidth,
                                   double sheetHeight, bool autoscale) {
    // A negative or zero ratio gives a box without area; a sheet without area
    // has no scale. Either would make the band count below meaningless.
    if (boxWidth <= 0 || boxHeight <= 0 || !(sheetWidth > 0) || !(sheetHeight > 0)) return {};
    const double sx = boxWidth / sheetWidth;  // pixels per metre
    const double sy = boxHeight / sheetHeight;
    const bool widthBound = sx <= sy;
    const double small = std::min(sx, sy);
    const double large = std::max(sx, sy);
    const double ratio = large / small;
    if (!std::isfinite(ratio)) return {};
    // With n bands the scale grows n times while each band has 1/n of the box, so n * n may not
    // exceed the ratio. A 4 by 1 metre sheet in a 400 by 400 box has the scales 100 and 400, hence
    // ratio 4 and 2 bands.
    int bands = std::min(static_cast<int>(std::sqrt(ratio)), maxPatternBands);
    int stretch = static_cast<int>(std::min(ratio, 1e6));
    if (autoscale)
        bands = 1;
    else
        stretch = 1;

    int w = static_cast<int>(sheetWidth * small - 3);
    int h = static_cast<int>(sheetHeight * small - 3);
    if (bands != 1) {
        if (widthBound) {
            w = static_cast<int>(bands * small * sheetWidth - 3);
            h = boxHeight / bands - boxHeight / 30;
        } else {
            h = static_cast<int>(bands * small * sheetHeight - 3);
            w = boxWidth / bands - boxWidth / 30;
        }
    }
    if (stretch != 1) {
        if (widthBound)
            h = static_cast<int>(sheetHeight * small * stretch - 3);
        else
            w = static_cast<int>(sheetWidth * small * stretch - 3);
    }
    if (w <= 0 || h <= 0) return {};

    std::vector<BandRect> rects;
    // Each rectangle holds the whole enlarged drawing, moved back by one box length per band:
    // without autoscale, the example gives 797 by 187 at (x, y) and at (x - 400, y + 200).
    for (int k = 0; k < bands; ++k) {
        if (widthBound)
            rects.push_back({x - k * boxWidth, y + k * boxHeight / bands, w, h});
        else
            rects.push_back({x + k * boxWidth / bands, y - k * boxHeight, w, h});
    }
    return rects;
}

}  // namespace qz::Tavrin
