/*
 * Closes the frame's page, runs the work and opens the same item again. Apart from that, it turns
 * a window's position inside an ancestor into child indexes and back. Such a path holds no
 * pointers, so one taken in the old page can still be looked up in its successor.
 */
#include "app/ui/shell/page_remaking.h"

#include <algorithm>
#include <iterator>

#include <wx/window.h>

#include "app/ui/shell/main_frame.h"
#include "app/ui/shell/page_makers.h"

namespace qz::Tavrin {

bool remakeShownPage(TavrinMainFrame& frame, const std::function<void()>& work) {
    wxWindow* page = frame.page();
    if (auto* guard = dynamic_cast<IPageGuard*>(page); guard && !guard->mayLeave()) return false;
    // The page last opened, also when a former remaking could not open it again.
    const int itemId = frame.pageItem();
    // Has to be filled before dropPage, because the old page is the only source of its view.
    std::function<void(wxWindow&)> showView;
    if (const auto* view = dynamic_cast<const IPageView*>(page)) showView = view->keepView();
    frame.dropPage();
    work();
    if (itemId == wxID_NONE) return true;
    frame.showPage(itemId);
    // The view is applied only when a page is there and belongs to the same item.
    if (showView && frame.page() && frame.pageItem() == itemId) showView(*frame.page());
    return true;
}

std::optional<WindowPath> windowPath(const wxWindow* ancestor, const wxWindow* window) {
    if (!ancestor) return std::nullopt;
    WindowPath path;
    for (; window && window != ancestor; window = window->GetParent()) {
        const wxWindow* parent = window->GetParent();
        // A dialog has a parent too, yet it is a window of its own and not part of the page's
        // layout, so it gets no path.
        if (!parent || window->IsTopLevel()) return std::nullopt;
        const auto& siblings = parent->GetChildren();
        const auto place = std::find(siblings.begin(), siblings.end(), window);
        path.push_back(static_cast<std::size_t>(std::distance(siblings.begin(), place)));
    }
    if (window != ancestor) return std::nullopt;
    // The places were collected from the window upwards: 2, then 0 becomes {0, 2}. A window that
    // is the ancestor itself gives an empty path, which windowAt turns back into the ancestor.
    std::reverse(path.begin(), path.end());
    return path;
}

wxWindow* windowAt(wxWindow* ancestor, const WindowPath& path) {
    wxWindow* window = ancestor;
    for (const std::size_t place : path) {
        if (!window || place >= window->GetChildren().size()) return nullptr;
        window = *std::next(window->GetChildren().begin(), static_cast<std::ptrdiff_t>(place));
    }
    return window;
}

}  // namespace qz::Tavrin
