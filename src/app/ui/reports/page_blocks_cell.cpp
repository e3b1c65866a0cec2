#include "app/ui/reports/page_blocks_cell.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <typeinfo>
#include <vector>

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

}  // namespace

// A container's children in their order, with the greatest bottom of each
// run of first children and the least top of each run of last children: a
// break cuts only children after the runs that end above it and before the
// runs that start below it.
struct PageBlocksCell::ChildIndex {
    std::vector<const wxHtmlCell*> children;
    std::vector<int> bottomOfFirst;  // the greatest bottom of children 0..i
    std::vector<int> topOfLast;      // the least top of children i..end

    explicit ChildIndex(const wxHtmlContainerCell& container) {
        for (const wxHtmlCell* child = container.GetFirstChild(); child; child = child->GetNext())
            children.push_back(child);
        bottomOfFirst.resize(children.size());
        topOfLast.resize(children.size());
        int bottom = std::numeric_limits<int>::min();
        for (std::size_t i = 0; i < children.size(); ++i) {
            bottom = std::max(bottom, children[i]->GetPosY() + children[i]->GetHeight());
            bottomOfFirst[i] = bottom;
        }
        int top = std::numeric_limits<int>::max();
        for (std::size_t i = children.size(); i-- > 0;) {
            top = std::min(top, children[i]->GetPosY());
            topOfLast[i] = top;
        }
    }
};

// The toolkit's container walk, in the same order and with the same effect,
// that goes only into the children the break cuts; a container of many
// children (a long table's cells) is looked up in its index instead of
// walked from its first child.
bool PageBlocksCell::adjustInsideCutChildren(const wxHtmlContainerCell& container, int* pagebreak,
                                             int pageHeight) const {
    int inside = *pagebreak - container.GetPosY();
    bool moved = false;
    const auto adjustChild = [&](const wxHtmlCell* child) {
        const int top = child->GetPosY();
        if (top >= inside || top + child->GetHeight() <= inside) return;
        const auto* nested = dynamic_cast<const wxHtmlContainerCell*>(child);
        const bool changed = nested && breaksAsPlainContainer(*child) &&
                                     PagebreakFlag::canLiveOnPagebreak(*child)
                                 ? adjustInsideCutChildren(*nested, &inside, pageHeight)
                                 : child->AdjustPagebreak(&inside, pageHeight);
        if (changed) moved = true;
    };
    if (const ChildIndex* index = indexOf(container)) {
        const auto& bottoms = index->bottomOfFirst;
        // Children before the first whose run of bottoms passes the break end above it.
        std::size_t i = std::upper_bound(bottoms.begin(), bottoms.end(), inside) - bottoms.begin();
        // From the first child whose followers all start below the break, none is cut.
        for (; i < index->children.size() && index->topOfLast[i] < inside; ++i)
            adjustChild(index->children[i]);
    } else {
        for (const wxHtmlCell* child = container.GetFirstChild(); child; child = child->GetNext())
            adjustChild(child);
    }
    if (moved) *pagebreak = inside + container.GetPosY();
    return moved;
}

const PageBlocksCell::ChildIndex* PageBlocksCell::indexOf(const wxHtmlContainerCell& container) const {
    constexpr int indexedFrom = 64;  // children; fewer are walked as they stand
    auto found = indexes_.find(&container);
    if (found == indexes_.end()) {
        int count = 0;
        for (const wxHtmlCell* child = container.GetFirstChild(); child && count < indexedFrom;
             child = child->GetNext())
            ++count;
        found = indexes_
                    .emplace(&container, count < indexedFrom ? nullptr : std::make_unique<ChildIndex>(container))
                    .first;
    }
    return found->second.get();
}

PageBlocksCell::PageBlocksCell(wxHtmlContainerCell* parent) : wxHtmlContainerCell(parent) {}

PageBlocksCell::~PageBlocksCell() = default;

void PageBlocksCell::Layout(int width) {
    // New positions: the indexes describe the old ones.
    indexes_.clear();
    wxHtmlContainerCell::Layout(width);
}

bool PageBlocksCell::AdjustPagebreak(int* pagebreak, int pageHeight) const {
    if (!m_CanLiveOnPagebreak) return wxHtmlContainerCell::AdjustPagebreak(pagebreak, pageHeight);
    return adjustInsideCutChildren(*this, pagebreak, pageHeight);
}

wxHtmlWinTagHandler* newPageBlocksHandler() { return new HTML_Handler_PAGEBLOCKS; }

}  // namespace qz::Tavrin
