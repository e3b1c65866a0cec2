#include "app/ui/shell/page_remaking.h"

#include "app/ui/shell/main_frame.h"
#include "app/ui/shell/page_makers.h"

namespace qz::Tavrin {

bool remakeShownPage(TavrinMainFrame& frame, const std::function<void()>& work) {
    wxWindow* page = frame.page();
    if (auto* guard = dynamic_cast<IPageGuard*>(page); guard && !guard->mayLeave()) return false;
    // The page last opened, also when a former remaking could not open it again.
    const int itemId = frame.pageItem();
    frame.dropPage();
    work();
    if (itemId != wxID_NONE) frame.showPage(itemId);
    return true;
}

}  // namespace qz::Tavrin
