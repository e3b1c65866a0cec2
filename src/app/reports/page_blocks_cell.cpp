#include "app/reports/page_blocks_cell.h"

#include <wx/html/winpars.h>

namespace qz::Tavrin {
namespace {

class HTML_Handler_PAGEBLOCKS : public wxHtmlWinTagHandler {
public:
    wxString GetSupportedTags() override { return wxS("PAGEBLOCKS"); }

    bool HandleTag(const wxHtmlTag& tag) override {
        // The blocks go where a heading would start its own container.
        m_WParser->CloseContainer();
        m_WParser->SetContainer(new PageBlocksCell(m_WParser->GetContainer()));
        m_WParser->OpenContainer();
        ParseInner(tag);
        m_WParser->CloseContainer();
        m_WParser->CloseContainer();
        m_WParser->OpenContainer();
        return true;
    }
};

}  // namespace

bool PageBlocksCell::AdjustPagebreak(int* pagebreak, int pageHeight) const {
    if (!m_CanLiveOnPagebreak) return wxHtmlContainerCell::AdjustPagebreak(pagebreak, pageHeight);
    // As the toolkit's container does, child by child in their order, each
    // seeing the break as the ones before it left it.
    int inside = *pagebreak - m_PosY;
    bool moved = false;
    for (const wxHtmlCell* child = GetFirstChild(); child; child = child->GetNext()) {
        const int top = child->GetPosY();
        if (top >= inside || top + child->GetHeight() <= inside) continue;
        if (child->AdjustPagebreak(&inside, pageHeight)) moved = true;
    }
    if (moved) *pagebreak = inside + m_PosY;
    return moved;
}

wxHtmlWinTagHandler* newPageBlocksHandler() { return new HTML_Handler_PAGEBLOCKS; }

}  // namespace qz::Tavrin
