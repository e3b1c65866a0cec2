#pragma once
// A report page parsed as the preview parses it, for the report tests: what
// it shows and where its pages break.
#include <memory>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/html/htmlcell.h>
#include <wx/html/htmprint.h>
#include <wx/html/winpars.h>

#include "app/ui/reports/edges_cell.h"
#include "app/ui/reports/page_blocks_cell.h"
#include "app/ui/reports/report_tags.h"

namespace qz::Tavrin::testing {

// What a page shows: its words in order with the spaces between them left
// out (where a line breaks is the layout's business), and the names of
// every side its part pictures draw.
struct RenderedPage {
    std::wstring text;
    std::vector<std::wstring> edgeNames;
    int pageBlocks = 0;  // containers that page their blocks themselves
};

inline std::wstring withoutSpaces(const std::wstring& text) {
    std::wstring kept;
    for (const wchar_t c : text)
        if (c != L' ' && c != L'\u00A0' && c != L'\n') kept += c;
    return kept;
}

inline void collectCells(const wxHtmlCell& cell, RenderedPage& page) {
    if (const auto* edges = dynamic_cast<const PartEdgesViewHtmlCell*>(&cell)) {
        for (const std::wstring* name :
             {&edges->names.left, &edges->names.right, &edges->names.top, &edges->names.bottom})
            if (!name->empty()) page.edgeNames.push_back(*name);
    }
    if (dynamic_cast<const PageBlocksCell*>(&cell)) ++page.pageBlocks;
    if (cell.IsTerminalCell()) page.text += cell.ConvertToText(nullptr).ToStdWstring();
    for (const wxHtmlCell* child = cell.GetFirstChild(); child; child = child->GetNext())
        collectCells(*child, page);
}

inline RenderedPage renderedPage(const std::wstring& html) {
    installReportTags();
    wxBitmap bitmap(16, 16);
    wxMemoryDC dc(bitmap);
    wxHtmlWinParser parser;
    parser.SetDC(&dc);
    const std::unique_ptr<wxObject> top(parser.Parse(html));
    RenderedPage page;
    if (const auto* cell = dynamic_cast<const wxHtmlCell*>(top.get())) collectCells(*cell, page);
    page.text = withoutSpaces(page.text);
    return page;
}

inline bool shows(const RenderedPage& page, const std::wstring& text) {
    return page.text.find(withoutSpaces(text)) != std::wstring::npos;
}

// Where the pages of html break when laid out 700 pixels wide in pages 900
// pixels high: 0 first, then each break.
inline std::vector<int> pageBreaks(const std::wstring& html) {
    installReportTags();
    wxBitmap bitmap(16, 16);
    wxMemoryDC dc(bitmap);
    wxHtmlDCRenderer renderer;
    renderer.SetDC(&dc);
    renderer.SetSize(700, 900);
    renderer.SetHtmlText(html);
    std::vector<int> breaks;
    for (int pos = 0; pos != wxNOT_FOUND; pos = renderer.FindNextPageBreak(pos)) breaks.push_back(pos);
    return breaks;
}

}  // namespace qz::Tavrin::testing
