#pragma once
// The cell of a PATTERNVIEW tag: a cutting pattern drawn to scale into a
// box whose height is a share of its width, in bands when the sheet's shape
// differs much from the box's (pattern_bands.h); a crossed white box when
// there is no pattern.
#include <memory>

#include <wx/html/htmlcell.h>

namespace qz::cutting {
class Pattern;
}

namespace qz::Tavrin {

class PatternView;

class PatternViewHtmlCell : public wxHtmlCell {
public:
    PatternViewHtmlCell(std::shared_ptr<cutting::Pattern> pattern, double heightRatio,
                        double pixelScale);
    ~PatternViewHtmlCell() override;

    void Layout(int width) override;
    void Draw(wxDC& dc, int x, int y, int viewY1, int viewY2, wxHtmlRenderingInfo& info) override;

    const std::shared_ptr<cutting::Pattern>& pattern() const;

    const double heightRatio;
    const double pixelScale;

private:
    void drawCrossedBox(wxDC& dc, const wxRect& box) const;

    std::unique_ptr<PatternView> view_;
};

}  // namespace qz::Tavrin
