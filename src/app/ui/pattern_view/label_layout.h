#pragma once
// Labels of the pattern drawing, apart from any device context: runs of
// text in one of two fonts, rows of runs, the choice among horizontal,
// merged and turned layouts, and where each run is drawn. Text is measured
// through a measurer, so the layout is tested with fixed widths.
#include <wx/gdicmn.h>

#include <string>
#include <vector>

namespace qz::Tavrin {

// Which of the two label fonts of the settings a run is written in.
enum class LabelFont { labels, dimensions };

struct LabelLine {
    std::wstring text;
    LabelFont font = LabelFont::labels;
    int width = 0;
    int height = 0;
};
using LabelRow = std::vector<LabelLine>;
// Rows stacked one under the other.
using Label = std::vector<LabelRow>;

int rowWidth(const LabelRow& row);
int rowHeight(const LabelRow& row);
int labelWidth(const Label& label);
int labelHeight(const Label& label);

class ITextMeasurer {
public:
    virtual ~ITextMeasurer() = default;
    virtual wxSize measure(const std::wstring& text, LabelFont font) = 0;
};

LabelLine makeLabelLine(ITextMeasurer& measurer, const std::wstring& text, LabelFont font);

enum class LabelAlignment { left, right, centred };

// 0 when the layout fits the box with 4 pixels to spare each way, else
// minus the total overflow.
int layoutScore(int width, int height, int boxWidth, int boxHeight);

// Joins the adjacent pair of rows of the smallest combined width (the first
// on ties) with ", " in the font of the first row's last run.
void mergeNarrowestLines(Label& label, ITextMeasurer& measurer);

struct FittedLabel {
    Label label;
    bool turned = false;  // drawn upwards, rotated by 90 degrees
};

// The first layout that fits, in the order unmerged, merged once, twice, ...,
// then turned unmerged, turned merged once, ...; else the one of least overflow.
FittedLabel fitLabel(const Label& label, const wxRect& box, ITextMeasurer& measurer);

// One run where the device context draws it: its top-left corner and its angle.
struct PlacedRun {
    std::wstring text;
    LabelFont font = LabelFont::labels;
    int x = 0;
    int y = 0;
    int angle = 0;  // 0 or 90 degrees
};

std::vector<PlacedRun> placeLabel(const FittedLabel& fitted, const wxRect& box,
                                  LabelAlignment alignment);

// Where an element's label goes when report bands cut the element at the
// given x positions: to the larger side of each cut inside it.
struct LabelBox {
    wxRect box;
    LabelAlignment alignment = LabelAlignment::centred;
};
LabelBox stripLabelBox(const wxRect& element, const std::vector<int>& stripPositions);

}  // namespace qz::Tavrin
