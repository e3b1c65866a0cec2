#pragma once
// Where a report's pattern picture draws its pattern: a long, narrow sheet
// in a box of another shape is cut into bands stacked across the box, each
// drawn larger than the fitting scale, or, with the report autoscale
// setting, drawn once and stretched in the free direction.
#include <vector>

namespace qz::Tavrin {

struct BandRect {
    int x;
    int y;
    int width;
    int height;
    bool operator==(const BandRect& other) const {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

// Past this many bands each band would be thinner than the gap between two.
constexpr int maxPatternBands = 20;

// The rectangles that the pattern view is laid out in, one per band, for a
// box at (x, y) of boxWidth × boxHeight pixels and a trimmed sheet of
// sheetWidth × sheetHeight metres. None when the box or the sheet has no
// area, or when a band would have none.
std::vector<BandRect> patternBands(int x, int y, int boxWidth, int boxHeight, double sheetWidth,
                                   double sheetHeight, bool autoscale);

}  // namespace qz::Tavrin
