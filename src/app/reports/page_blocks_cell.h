#pragma once
// The blocks of a long report page (headings, paragraphs, tables, pictures,
// one below the other) in one container that pages quickly. The toolkit
// looks for each page break in every cell of the page, so counting the
// pages of a long report costs pages × cells; this container looks only
// inside the blocks that a break cuts. The breaks are the same: a block
// holds its cells within its own height, so a block the break does not cut
// has no cell that could move it.
#include <wx/html/htmlcell.h>

class wxHtmlWinTagHandler;

namespace qz::Tavrin {

class PageBlocksCell : public wxHtmlContainerCell {
public:
    explicit PageBlocksCell(wxHtmlContainerCell* parent) : wxHtmlContainerCell(parent) {}

    bool AdjustPagebreak(int* pagebreak, int pageHeight) const override;
};

// The handler of the PAGEBLOCKS tag, which lays out what it encloses as
// before, inside a PageBlocksCell. A parser without it ignores the tag and
// pages the same blocks, only more slowly.
wxHtmlWinTagHandler* newPageBlocksHandler();

}  // namespace qz::Tavrin
