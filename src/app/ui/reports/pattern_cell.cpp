/*
 * Draws a cutting pattern as one cell of an HTML report page. Layout fixes the box size from the
 * width it is given, and Draw later turns that size and the container's origin into a box on the
 * page. The box is split into bands, and one view object, owned by the cell, is moved to each band
 * in turn and drawn there. Layout must therefore come before Draw, which paints nothing while
 * either dimension is zero.
 */
#include "app/ui/reports/pattern_cell.h"

#include <wx/dc.h>

#include "app/core/reports/pattern_bands.h"
#include "app/ui/pattern_view/pattern_drawing.h"
#include "app/ui/pattern_view/pattern_view.h"
#include "app/ui/reports/edges_cell.h"
#include "cutting/pattern.h"
#include "tools/property_registry.h"

namespace qz::Tavrin {
namespace {

// Selects the section on the shared registry before reading, and leaves it selected.
bool reportAutoscale() {
    auto& settings = tools::PropertyRegistry::instance();
    settings.section = L"ViewOptions";
    return settings.getBool(L"reportAutoscale", false);
}

}  // namespace

PatternViewHtmlCell::PatternViewHtmlCell(std::shared_ptr<cutting::Pattern> pattern,
                                         double heightRatio, double pixelScale)
    : heightRatio(heightRatio),
      pixelScale(pixelScale),
      view_(std::make_unique<PatternView>(wxRect(0, 0, 100, 100), nullptr)) {
    // The pattern may be null. The 100 by 100 rectangle given to the view is replaced before each
    // draw.
    view_->pattern = std::move(pattern);
    SetCanLiveOnPagebreak(false);  // a picture is never cut across two pages
}

PatternViewHtmlCell::~PatternViewHtmlCell() = default;

const std::shared_ptr<cutting::Pattern>& PatternViewHtmlCell::pattern() const {
    return view_->pattern;
}

void PatternViewHtmlCell::Layout(int width) {
    m_Width = width;
    // A width of 400 with a ratio of 0.5 gives a height of 200.
    m_Height = cellHeightFor(width, heightRatio);
    wxHtmlCell::Layout(width);
}

void PatternViewHtmlCell::drawCrossedBox(wxDC& dc, const wxRect& box) const {
    const wxDCPenChanger pen(dc, outlinePen(dc));
    const wxDCBrushChanger brush(dc, *wxWHITE_BRUSH);
    dc.DrawRectangle(box);
    dc.DrawLine(box.GetLeft(), box.GetTop(), box.GetLeft() + box.width, box.GetTop() + box.height);
    dc.DrawLine(box.GetLeft() + box.width, box.GetTop(), box.GetLeft(), box.GetTop() + box.height);
}

void PatternViewHtmlCell::Draw(wxDC& dc, int x, int y, int, int, wxHtmlRenderingInfo&) {
    if (m_Width <= 0 || m_Height <= 0) return;
    // The container hands over its own origin: the cell adds its place in it,
    // so a picture in any cell but the first is not drawn over its neighbour.
    const wxRect box(x + m_PosX, y + m_PosY, m_Width, m_Height);
    if (!view_->pattern) {
        drawCrossedBox(dc, box);
        return;
    }
    // The trimmed sheet sets the proportions where there is one, otherwise the whole sheet; with
    // neither, the box stays blank.
    auto sheet = view_->pattern->trimmedSheet();
    if (!sheet) sheet = view_->pattern->sheet;
    if (!sheet) return;
    const auto bands = patternBands(box.x, box.y, box.width, box.height, sheet->width,
                                    sheet->height, reportAutoscale());
    // What the page draws after the picture finds the device context as it was.
    const wxDCClipper clip(dc, box);
    // Each changer sets the value already in force, so nothing changes here; its destructor puts
    // that value back after the view has drawn with its own.
    const wxDCPenChanger pen(dc, dc.GetPen());
    const wxDCBrushChanger brush(dc, dc.GetBrush());
    const wxDCFontChanger font(dc, dc.GetFont());
    const wxDCTextColourChanger text(dc, dc.GetTextForeground());
    const wxDCTextBgColourChanger textBackground(dc, dc.GetTextBackground());
    const wxDCTextBgModeChanger textMode(dc, dc.GetBackgroundMode());
    // The span covers the full box and is the same for each band: x 50 and width 400 give 50 to
    // 450.
    const std::vector<int> visibleSpan = {box.x, box.x + box.width};
    for (const BandRect& band : bands) {
        view_->rect = wxRect(band.x, band.y, band.width, band.height);
        view_->draw(dc, visibleSpan, pixelScale);
    }
}

}  // namespace qz::Tavrin
