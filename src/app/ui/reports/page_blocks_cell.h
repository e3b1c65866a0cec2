#pragma once
// The blocks of a long report page (headings, paragraphs, tables, pictures,
// one below the other) in one container that pages quickly. The toolkit
// looks for each page break in every cell of the page, so counting the
// pages of a long report costs pages × cells; this container looks only
// inside the blocks that a break cuts. The breaks are the same: a block
// holds its cells within its own height, so a block the break does not cut
// has no cell that could move it. The children of a long block (a table's
// cells) are found by an index of their positions, not walked one by one.
#include <memory>
#include <unordered_map>

#include <wx/html/htmlcell.h>

class wxHtmlWinTagHandler;

namespace qz::Tavrin {

class PageBlocksCell : public wxHtmlContainerCell {
public:
    explicit PageBlocksCell(wxHtmlContainerCell* parent);
    ~PageBlocksCell() override;

    void Layout(int width) override;
    bool AdjustPagebreak(int* pagebreak, int pageHeight) const override;

private:
    struct ChildIndex;
    bool adjustInsideCutChildren(const wxHtmlContainerCell& container, int* pagebreak, int pageHeight) const;
    // The index of a container of many children, made at its first break
    // after a layout; none for a container of few.
    const ChildIndex* indexOf(const wxHtmlContainerCell& container) const;

    mutable std::unordered_map<const wxHtmlContainerCell*, std::unique_ptr<ChildIndex>> indexes_;
};

// The handler of the PAGEBLOCKS tag, which lays out what it encloses as
// before, inside a PageBlocksCell. A parser without it ignores the tag and
// pages the same blocks, only more slowly.
wxHtmlWinTagHandler* newPageBlocksHandler();

}  // namespace qz::Tavrin
