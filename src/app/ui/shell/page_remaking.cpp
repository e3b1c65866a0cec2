#include "app/ui/shell/page_remaking.h"

#include <wx/splitter.h>

#include "app/ui/shell/main_frame.h"
#include "app/ui/shell/page_makers.h"
#include "wx/flat_button.h"
#include "wx/window_selector.h"

namespace qz::Tavrin {

bool remakeShownPage(TavrinMainFrame& frame, const std::function<void()>& work) {
    wxWindow* page = frame.page();
    if (auto* guard = dynamic_cast<IPageGuard*>(page); guard && !guard->mayLeave()) return false;
    const wx::FlatButton* selected = frame.selector()->getSelectedButton();
    const int itemId = selected ? selected->GetId() : wxID_NONE;
    if (page) {
        wxSplitterWindow* splitter = frame.splitter();
        splitter->ReplaceWindow(page, new wxWindow(splitter, wxID_ANY));
        page->Destroy();  // a child window goes at once, with its statements
    }
    work();
    if (itemId != wxID_NONE) frame.showPage(itemId);
    return true;
}

}  // namespace qz::Tavrin
