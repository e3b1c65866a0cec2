#include "app/reports/page_blocks_cell.h"

#include <cstring>
#include <typeinfo>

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

// Whether a cell may be split by a page break; the toolkit keeps it to its cells.
struct PagebreakFlag : wxHtmlCell {
    static bool canLiveOnPagebreak(const wxHtmlCell& cell) {
        return cell.*(&PagebreakFlag::m_CanLiveOnPagebreak);
    }
};

// The containers that break pages as the toolkit's own container does, child
// by child: the plain container and the table (a container of its cells,
// row by row). Their children lie within their height, so a break that cuts
// none of them cannot be moved by them. Any other cell breaks as it likes.
bool breaksAsPlainContainer(const wxHtmlCell& cell) {
    const std::type_info& type = typeid(cell);
    if (type == typeid(wxHtmlContainerCell)) return true;
    // The table's class is the toolkit's own, not in its headers.
    const char* name = type.name();
    return std::strcmp(name + (*name == '*' ? 1 : 0), "15wxHtmlTableCell") == 0;
}

// The toolkit's container walk, in the same order and with the same effect,
// that goes only into the children the break cuts.
bool adjustInsideCutChildren(const wxHtmlContainerCell& container, int* pagebreak, int pageHeight) {
    int inside = *pagebreak - container.GetPosY();
    bool moved = false;
    for (const wxHtmlCell* child = container.GetFirstChild(); child; child = child->GetNext()) {
        const int top = child->GetPosY();
        if (top >= inside || top + child->GetHeight() <= inside) continue;
        const auto* nested = dynamic_cast<const wxHtmlContainerCell*>(child);
        const bool changed = nested && breaksAsPlainContainer(*child) &&
                                     PagebreakFlag::canLiveOnPagebreak(*child)
                                 ? adjustInsideCutChildren(*nested, &inside, pageHeight)
                                 : child->AdjustPagebreak(&inside, pageHeight);
        if (changed) moved = true;
    }
    if (moved) *pagebreak = inside + container.GetPosY();
    return moved;
}

}  // namespace

bool PageBlocksCell::AdjustPagebreak(int* pagebreak, int pageHeight) const {
    if (!m_CanLiveOnPagebreak) return wxHtmlContainerCell::AdjustPagebreak(pagebreak, pageHeight);
    return adjustInsideCutChildren(*this, pagebreak, pageHeight);
}

wxHtmlWinTagHandler* newPageBlocksHandler() { return new HTML_Handler_PAGEBLOCKS; }

}  // namespace qz::Tavrin
