#include "app/ui/reports/edges_cell.h"

#include <wx/dc.h>

#include "app/core/reports/edge_pens.h"

namespace qz::Tavrin {
namespace {

wxPenStyle penStyleOf(EdgeLineStyle style) {
    switch (style) {
        case EdgeLineStyle::longDash: return wxPENSTYLE_LONG_DASH;
        case EdgeLineStyle::dot: return wxPENSTYLE_DOT;
        case EdgeLineStyle::solid: break;
    }
    return wxPENSTYLE_SOLID;
}

wxPen wxPenOf(const EdgePen& pen) {
    return wxPen(pen.black ? *wxBLACK : *wxLIGHT_GREY, pen.width, penStyleOf(pen.style));
}

}  // namespace

int cellHeightFor(int width, double heightRatio) {
    // A RATIO of 0 or below gives a cell of no height, never a negative one.
    return heightRatio > 0 ? static_cast<int>(width * heightRatio) : 0;
}

PartEdgesViewHtmlCell::PartEdgesViewHtmlCell(double heightRatio, double pixelScale,
                                             PartEdgeNames names)
    : heightRatio(heightRatio), pixelScale(pixelScale), names(std::move(names)) {
    SetCanLiveOnPagebreak(false);  // a picture is never cut across two pages
}

void PartEdgesViewHtmlCell::Layout(int width) {
    m_Width = width;
    m_Height = cellHeightFor(width, heightRatio);
    wxHtmlCell::Layout(width);
}

void PartEdgesViewHtmlCell::Draw(wxDC& dc, int x, int y, int, int, wxHtmlRenderingInfo&) {
    if (m_Height <= 0) return;
    // The container hands over its own origin: the cell adds its place in it.
    x += m_PosX;
    y += m_PosY;
    const int w = m_Width;
    const int h = m_Height;
    const wxDCPenChanger restorePen(dc, dc.GetPen());
    struct Side {
        const std::wstring& name;
        wxPoint from;
        wxPoint to;
    };
    const Side sides[] = {
        {names.left, {x, y}, {x, y + h}},
        {names.right, {x + w, y}, {x + w, y + h}},
        {names.top, {x, y}, {x + w, y}},
        {names.bottom, {x, y + h}, {x + w, y + h}},
    };
    for (const Side& side : sides) {
        dc.SetPen(wxPenOf(edgePens().penFor(names.context, side.name, pixelScale)));
        dc.DrawLine(side.from, side.to);
    }
}

}  // namespace qz::Tavrin
