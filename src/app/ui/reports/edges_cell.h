#pragma once
// The cell of an EDGESVIEW tag: a part drawn as a rectangle whose four
// sides show their edge materials, each material in the line style it has
// in the tag's context (edge_pens.h).
#include <string>

#include <wx/html/htmlcell.h>

namespace qz::Tavrin {

struct PartEdgeNames {
    std::wstring left;
    std::wstring right;
    std::wstring top;
    std::wstring bottom;
    std::wstring context;
};

class PartEdgesViewHtmlCell : public wxHtmlCell {
public:
    // heightRatio: the height as a share of the width; pixelScale: the
    // parser's, which scales the pen widths.
    PartEdgesViewHtmlCell(double heightRatio, double pixelScale, PartEdgeNames names);

    void Layout(int width) override;
    void Draw(wxDC& dc, int x, int y, int viewY1, int viewY2, wxHtmlRenderingInfo& info) override;

    const double heightRatio;
    const double pixelScale;
    const PartEdgeNames names;
};

// The cell height for a width: the share of it, none for a share not above 0.
int cellHeightFor(int width, double heightRatio);

}  // namespace qz::Tavrin
