#include "app/ui/shell/help_book.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/eventfilter.h>
#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/notebook.h>
#include <wx/splitter.h>

#include "app/ui/shell/ok_cancel_sizer.h"
#include "tools/errors.h"
#include "tools/translation.h"
#include "wx/message_sink.h"
#include "wx/one_line_paste.h"
#include "wx/own_label_button.h"

namespace qz::Tavrin {
namespace {

// Gives every window below `window` its size now. The viewer's windows are
// sized only when the toolkit first allocates them: shown unsized, its
// scrolled windows would get scroll bars smaller than nothing (GTK warns).
void layOutNow(wxWindow* window) {
    if (auto* notebook = dynamic_cast<wxNotebook*>(window))
        for (std::size_t page = 0; page < notebook->GetPageCount(); ++page)
            notebook->GetPage(page)->SetSize(wxRect(wxPoint(), notebook->GetClientSize()));
    window->Layout();
    for (wxWindow* child : window->GetChildren())
        if (!child->IsTopLevel()) layOutNow(child);
}

wxNotebook* findNotebook(wxWindow* window) {
    if (auto* notebook = dynamic_cast<wxNotebook*>(window)) return notebook;
    for (wxWindow* child : window->GetChildren())
        if (wxNotebook* found = findNotebook(child)) return found;
    return nullptr;
}

// Widens the viewer's side pane to show all its tabs: their Russian names
// do not fit the width the toolkit gives it, and a tab out of sight is
// reached only through the tab arrows.
void widenSidePaneForItsTabs(wxHtmlHelpFrame* frame) {
    wxHtmlHelpWindow* help = frame->GetHelpWindow();
    wxSplitterWindow* splitter = help ? help->GetSplitterWindow() : nullptr;
    if (!splitter || !splitter->IsSplit()) return;
    wxNotebook* tabs = findNotebook(splitter->GetWindow1());
    if (!tabs) return;
    // Each tab: its text and the theme's padding and border around it.
    int wanted = tabs->FromDIP(16);
    for (std::size_t page = 0; page < tabs->GetPageCount(); ++page)
        wanted += tabs->GetTextExtent(tabs->GetPageText(page)).x + tabs->FromDIP(36);
    const int widest = frame->GetClientSize().x / 2;
    if (splitter->GetSashPosition() < wanted) splitter->SetSashPosition(std::min(wanted, widest));
}

// The viewer makes the OK and cancel buttons of its own dialogs (its
// options) without a label: GTK's stock buttons, which speak the desktop's
// language. Each such dialog is given the program's words as it starts,
// before GTK first draws it, and its boxes (the font size) take the first
// line of a paste, as the program's own do.
class ViewerDialogsAsOwn : public wxEventFilter {
public:
    explicit ViewerDialogsAsOwn(wxHtmlHelpController& viewer) : viewer_(viewer) {
        wxEvtHandler::AddFilter(this);
    }
    ~ViewerDialogsAsOwn() override { wxEvtHandler::RemoveFilter(this); }
    ViewerDialogsAsOwn(const ViewerDialogsAsOwn&) = delete;
    ViewerDialogsAsOwn& operator=(const ViewerDialogsAsOwn&) = delete;

    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() != wxEVT_INIT_DIALOG) return Event_Skip;
        auto* dialog = dynamic_cast<wxDialog*>(event.GetEventObject());
        wxWindow* over = dialog ? dialog->GetParent() : nullptr;
        if (over && viewer_.GetFrame() && wxGetTopLevelParent(over) == viewer_.GetFrame()) {
            giveOwnWords(*dialog);
            wx::takeFirstLineOfPastesIn(dialog);
        }
        return Event_Skip;
    }

private:
    static void giveOwnWords(wxDialog& dialog) {
        const struct {
            wxWindowID id;
            std::wstring label;
        } words[] = {{wxID_OK, latinOk}, {wxID_CANCEL, tools::translate(L"Отменить")}};
        for (const auto& word : words)
            if (auto* button = dynamic_cast<wxButton*>(dialog.FindWindow(word.id)))
                wx::setOwnLabel(*button, word.label);
        // The buttons take the room their words need.
        dialog.Layout();
    }

    wxHtmlHelpController& viewer_;
};

// The toolkit's viewer, whose window is placed over the program's window
// and laid out before it shows.
class PlacedHelpController : public wxHtmlHelpController {
public:
    PlacedHelpController() : wxHtmlHelpController(wxHF_DEFAULT_STYLE) {}

    wxWindow* over = nullptr;

protected:
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override {
        wxHtmlHelpFrame* frame = wxHtmlHelpController::CreateHelpFrame(data);
        const int display = wxDisplay::GetFromWindow(over ? over : frame);
        const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display))
                                .GetClientArea();
        const wxRect owner = over ? over->GetScreenRect() : area;
        frame->SetSize(placeOver(owner, frame->GetSize(), area));
        if (frame->GetSize().x == frame->GetClientSize().x) {
            // GTK forgot the size of the manager's frame, as it may once a
            // window it framed went (see wx::Dialog): the window would be
            // shrunk by its title bar and left in the corner. Its inside
            // keeps its size, and it is placed again once framed.
            frame->SetClientSize(frame->GetClientSize());
            frame->Bind(wxEVT_SIZE, [frame, owner, area, pending = true](wxSizeEvent& event) mutable {
                event.Skip();
                if (!pending || frame->GetSize().x == frame->GetClientSize().x) return;
                pending = false;
                frame->CallAfter([frame, owner, area] {
                    frame->Move(placeOver(owner, frame->GetSize(), area).GetPosition());
                });
            });
        }
        widenSidePaneForItsTabs(frame);
        layOutNow(frame);
        wx::takeFirstLineOfPastesIn(frame);  // the index's and the search's boxes
        return frame;
    }

private:
    ViewerDialogsAsOwn ownDialogs_{*this};
};

}  // namespace

wxRect placeOver(const wxRect& owner, const wxSize& size, const wxRect& area) {
    const int width = std::min(size.x, area.width);
    const int height = std::min(size.y, area.height);
    const int x = owner.x + (owner.width - width) / 2;
    const int y = owner.y + (owner.height - height) / 2;
    return wxRect(std::clamp(x, area.x, area.GetRight() + 1 - width),
                  std::clamp(y, area.y, area.GetBottom() + 1 - height), width, height);
}

HelpBook::HelpBook(const std::wstring& programFolder)
    : bookFile_(programFolder + L"res/help/Tavrin.hhp") {}

HelpBook::~HelpBook() { close(); }

void HelpBook::close() {
    if (controller_) controller_->Quit();
}

void HelpBook::showContents(wxWindow* over) {
    if (!controller_) {
        // No settings of the viewer's own: the program keeps its settings in properties.xml.
        controller_ = std::make_unique<PlacedHelpController>();
    }
    if (!loaded_) {
        if (!wxFileName::FileExists(bookFile_) || !controller_->AddBook(wxFileName(bookFile_))) {
            wx::showError(tools::formatMessage(L"Не удается открыть справку [%1%]", bookFile_));
            return;
        }
        loaded_ = true;
    }
    auto& placed = static_cast<PlacedHelpController&>(*controller_);
    placed.over = over;  // read only while the viewer makes its window, here
    controller_->DisplayContents();
    placed.over = nullptr;
}

}  // namespace qz::Tavrin
