/*
 * Chooses how a label's rows are arranged in a box and where each run of text is drawn. fitLabel
 * tries the rows horizontally and turned, joining them step by step, and placeLabel converts its
 * result into corners and angles. Both need the same box, since the turn was chosen for its shape.
 * Sizes are those stored in the runs when measured, so drawing has to use the same fonts.
 */
#include "app/ui/pattern_view/label_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qz::Tavrin {

int rowWidth(const LabelRow& row) {
    int width = 0;
    for (const auto& line : row) width += line.width;
    return width;
}

int rowHeight(const LabelRow& row) {
    int height = 0;
    for (const auto& line : row) height = std::max(height, line.height);
    return height;
}

int labelWidth(const Label& label) {
    int width = 0;
    for (const auto& row : label) width = std::max(width, rowWidth(row));
    return width;
}

int labelHeight(const Label& label) {
    int height = 0;
    for (const auto& row : label) height += rowHeight(row);
    return height;
}

LabelLine makeLabelLine(ITextMeasurer& measurer, const std::wstring& text, LabelFont font) {
    const wxSize size = measurer.measure(text, font);
    return {text, font, size.x, size.y};
}

int layoutScore(int width, int height, int boxWidth, int boxHeight) {
    // Each direction is capped at 0, so spare height cannot make up for missing width. Text of 60
    // by 18 in a box of 50 by 20 scores -14 - 2 = -16.
    return std::min(0, boxWidth - width - 4) + std::min(0, boxHeight - height - 4);
}

// Rows of widths 30, 20 and 25 have pair sums 50 and 45, so the second and third are joined. Each
// call removes one row, which is what ends the loops of fitLabel.
void mergeNarrowestLines(Label& label, ITextMeasurer& measurer) {
    if (label.size() < 2) return;
    std::size_t narrowest = 0;
    int narrowestWidth = rowWidth(label[0]) + rowWidth(label[1]);
    for (std::size_t i = 1; i + 1 < label.size(); ++i) {
        const int width = rowWidth(label[i]) + rowWidth(label[i + 1]);
        if (width < narrowestWidth) {
            narrowest = i;
            narrowestWidth = width;
        }
    }
    LabelRow& row = label[narrowest];
    // An empty row has no last run to take the font from.
    const LabelFont font = row.empty() ? LabelFont::labels : row.back().font;
    row.push_back(makeLabelLine(measurer, L", ", font));
    LabelRow& next = label[narrowest + 1];
    // The runs must be copied before the erase, after which next no longer refers to this row.
    row.insert(row.end(), next.begin(), next.end());
    label.erase(label.begin() + static_cast<std::ptrdiff_t>(narrowest) + 1);
}

FittedLabel fitLabel(const Label& label, const wxRect& box, ITextMeasurer& measurer) {
    const auto horizontalScore = [&](const Label& l) {
        return layoutScore(labelWidth(l), labelHeight(l), box.width, box.height);
    };
    // Turned text runs along the box's height, so the box's sides are swapped.
    const auto turnedScore = [&](const Label& l) {
        return layoutScore(labelWidth(l), labelHeight(l), box.height, box.width);
    };
    FittedLabel best{label, false};
    int bestScore = horizontalScore(label);

    Label working = label;
    while (working.size() > 1) {
        mergeNarrowestLines(working, measurer);
        const int score = horizontalScore(working);
        // Only a strictly better score replaces the best one. Scores never exceed 0, so the first
        // layout that fits keeps its place through all later attempts.
        if (score > bestScore) {
            best = {working, false};
            bestScore = score;
        }
    }
    // The joining starts over from the original rows, as the loop above has used them up.
    working = label;
    for (;;) {
        const int score = turnedScore(working);
        if (score > bestScore) {
            best = {working, true};
            bestScore = score;
        }
        // Checked after scoring, so that a label of a single row is also tried turned.
        if (working.size() < 2) break;
        mergeNarrowestLines(working, measurer);
    }
    return best;
}

namespace {

// The runs of one row from (x, y): at 0 degrees left to right on a common
// bottom line, at 90 degrees upwards, right-aligned; each run advances the
// pen by 1.05 times its width.
void placeRow(const LabelRow& row, int x, int y, bool turned, std::vector<PlacedRun>& runs) {
    // With these two factors one set of formulas serves both directions: the pen moves along x at
    // 0 degrees and towards smaller y at 90.
    const double sinA = turned ? 1 : 0;
    const double cosA = turned ? 0 : 1;
    const int height = rowHeight(row);
    // The pen holds the row's far edge, and each run is set back from it by its own height. In a
    // row 12 high, a run 10 high is therefore drawn 2 pixels in.
    double penX = x + height * sinA;
    double penY = y + height * cosA;
    for (const auto& line : row) {
        runs.push_back({line.text, line.font, static_cast<int>(std::trunc(penX - line.height * sinA)),
                        static_cast<int>(std::trunc(penY - line.height * cosA)), turned ? 90 : 0});
        // The pen stays fractional and is truncated only per run, so the small advances do not
        // lose pixels along the row. A run 40 wide moves it by 42.
        penX += 1.05 * line.width * cosA;
        penY -= 1.05 * line.width * sinA;
    }
}

// The left edge of a block of the given width in the box.
int alignedX(const wxRect& box, int width, LabelAlignment alignment) {
    switch (alignment) {
        case LabelAlignment::left: return box.x + 3;
        case LabelAlignment::right: return box.x + box.width - width - 4;
        case LabelAlignment::centred: break;
    }
    // A block 40 wide in a box of 100 at x = 0 starts at 59 / 2 = 29.
    return (2 * box.x + box.width - width - 1) / 2;
}

}  // namespace

std::vector<PlacedRun> placeLabel(const FittedLabel& fitted, const wxRect& box,
                                  LabelAlignment alignment) {
    std::vector<PlacedRun> runs;
    if (!fitted.turned) {
        int y = (2 * box.y + box.height - labelHeight(fitted.label) - 1) / 2;
        for (const auto& row : fitted.label) {
            placeRow(row, alignedX(box, rowWidth(row), alignment), y, false, runs);
            y += rowHeight(row);
        }
    } else {
        // Turned rows stack from left to right, so the label's height is its extent along x and
        // the alignment moves the block as a whole.
        int x = alignedX(box, labelHeight(fitted.label), alignment);
        for (const auto& row : fitted.label) {
            // The text runs upwards, so y is the row's lower end: a row 40 long in a box 100 high
            // at y = 0 starts at 69.
            const int y = (2 * box.y + box.height + rowWidth(row) - 1) / 2;
            placeRow(row, x, y, true, runs);
            x += rowHeight(row);
        }
    }
    return runs;
}

LabelBox stripLabelBox(const wxRect& element, const std::vector<int>& stripPositions) {
    LabelBox result{element, LabelAlignment::centred};
    const int x = element.x;
    const int w = element.width;
    for (const int p : stripPositions) {
        // Positions on or outside the element's edges do not cut it.
        if (!(x < p && p < x + w - 1)) continue;
        // In an element 100 wide at x = 0, a cut at 30 leaves a box from 35, 65 wide and
        // left-aligned; a cut at 70 leaves one from 0, 66 wide and right-aligned.
        if (std::abs(x - p) > std::abs(x + w - 1 - p)) {
            result.alignment = LabelAlignment::right;
            result.box.width = p - result.box.x - 4;
        } else {
            result.box.x = p + 5;
            result.box.width = x + w - (p + 5);
            result.alignment = LabelAlignment::left;
        }
    }
    return result;
}

}  // namespace qz::Tavrin
