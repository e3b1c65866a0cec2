/*
 * Keeps a pane of header and item buttons in step with its groups' states. A header click turns
 * the current shapes into new states, stores them and lays the pane out again; an item click moves
 * the selection instead. Groups and items are shared objects, while their buttons are children of
 * the selector held by weak references, so a button may be null wherever one is fetched. Adding or
 * removing groups and items moves nothing until doLayout runs.
 */
#include "wx/window_selector.h"

#include <wx/splitter.h>

#include <algorithm>

namespace qz::wx {

// ---- WindowItem ----

WindowItem::WindowItem(WindowSelector* selector, wxWindowID id, const TransparentBitmap& bitmap,
                       const std::wstring& label)
    : button_(new FlatButton(selector, id, bitmap, wxDefaultValidator, wxS("button"), label)) {}

WindowItem::~WindowItem() {
    // If the selector went first, it took the button with it and the weak reference is null, so
    // the button is not destroyed twice.
    if (FlatButton* button = button_.get()) button->Destroy();
}

// ---- WindowGroup ----

WindowGroup::WindowGroup(WindowSelector* selector, const std::wstring& label)
    : selector_(selector),
      header_(new wxButton(selector, wxWindow::NewControlId(), label, wxDefaultPosition,
                           wxDefaultSize, 0, wxDefaultValidator, wxS("button"))) {
    header_->SetBackgroundColour(wxColour(224, 224, 224));
}

WindowGroup::~WindowGroup() = default;

void WindowGroup::addItem(const std::shared_ptr<WindowItem>& item) { items_.push_back(item); }

void WindowGroup::removeLastItem() {
    if (items_.empty()) return;
    FlatButton* button = items_.back()->getButton();
    // The button is tested first for a reason: a group that outlives its selector holds a stale
    // selector_, but its buttons are null by then, so the pointer is not followed.
    if (button && selector_ && selector_->getSelectedButton() == button) selector_->clearSelection();
    items_.pop_back();
}

// ---- WindowSelector ----

wxBEGIN_EVENT_TABLE(WindowSelector, wxWindow)
    EVT_SIZE(WindowSelector::onSize)
    EVT_BUTTON(wxID_ANY, WindowSelector::onButton)
wxEND_EVENT_TABLE()

WindowSelector::WindowSelector(wxWindow* parent, const wxString& name)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, name) {
    SetBackgroundColour(wxColour(112, 112, 112));
    SetWindowStyle(GetWindowStyle() | wxCLIP_CHILDREN);
}

WindowSelector::~WindowSelector() {
    // The items destroy their buttons now, before the toolkit destroys the
    // remaining children (the headers).
    selected_ = nullptr;
    groups_.clear();
}

void WindowSelector::addGroup(const std::shared_ptr<WindowGroup>& group) { groups_.push_back(group); }

std::vector<GroupShape> WindowSelector::shapes() const {
    std::vector<GroupShape> result;
    for (const auto& group : groups_) result.push_back({group->getState(), group->getItems().size()});
    return result;
}

int WindowSelector::widthForTexts() const {
    // Items and headers are placed 1 pixel in from each side.
    int widest = 0;
    // Hidden items count too, so collapsing a group does not change the width. A widest text of
    // 180 gives 182; with no groups the result is 2.
    for (const auto& group : groups_) {
        if (wxButton* header = group->getHeader()) widest = std::max(widest, header->GetBestSize().x);
        for (const auto& item : group->getItems())
            if (FlatButton* button = item->getButton()) widest = std::max(widest, button->GetBestSize().x);
    }
    return std::min(widest + 2, FromDIP(maxTextWidth));
}

void WindowSelector::keepTextsWhole() {
    // The toolkit's font may be wider than the one the pane's width was
    // chosen for: the pane is never narrower than its widest text.
    const int width = widthForTexts();
    // doLayout comes here on each size event; an unchanged minimum needs no further work.
    if (width == GetMinWidth()) return;
    SetMinSize(wxSize(width, -1));
    // The minimum may also shrink when texts go, but a pane already wide enough keeps its present
    // width.
    if (GetSize().x >= width) return;
    if (auto* splitter = dynamic_cast<wxSplitterWindow*>(GetParent())) {
        // Not from inside a size event: the splitter resizes this window.
        wxWeakRef<wxSplitterWindow> later(splitter);
        // Setting the sash to its own position makes the splitter apply the pane's new minimum.
        // The pane may have been unsplit by the time this runs, hence the check.
        CallAfter([later] {
            if (later && later->IsSplit()) later->SetSashPosition(later->GetSashPosition());
        });
    }
}

void WindowSelector::doLayout() {
    keepTextsWhole();
    // This may still be the old, too narrow size; when the sash moves later, the size event brings
    // a second layout.
    const wxSize client = GetClientSize();
    const int width = client.x - 2;
    const std::vector<GroupPlacement> placements = placeGroups(client.y, itemHeight_, shapes());
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        const WindowGroup& group = *groups_[g];
        if (wxButton* header = group.getHeader())
            header->SetSize(1, placements[g].headerY, width, itemHeight_);
        const auto& items = group.getItems();
        for (std::size_t i = 0; i < items.size(); ++i) {
            FlatButton* button = items[i]->getButton();
            if (!button) continue;
            const int y = placements[g].itemY[i];
            if (y < 0) {
                button->Hide();
                continue;
            }
            // Read before SetSize overwrites it, to tell below whether the button has moved.
            const int oldY = button->GetPosition().y;
            button->SetSize(1, y, width, itemHeight_);
            button->Show();
            if (oldY != y) button->Refresh();
        }
    }
}

void WindowSelector::clearSelection() { selected_ = nullptr; }

void WindowSelector::unselect() {
    if (FlatButton* previous = selected_.get()) previous->setSelected(false);
    selected_ = nullptr;
}

void WindowSelector::selectItem(wxWindowID id) {
    FlatButton* target = nullptr;
    // The search does not stop at a match, so with duplicate ids the last item wins. Without a
    // match the present selection stays as it is.
    for (const auto& group : groups_)
        for (const auto& item : group->getItems())
            if (FlatButton* button = item->getButton(); button && button->GetId() == id) target = button;
    if (!target) return;
    if (FlatButton* previous = selected_.get(); previous && previous != target) previous->setSelected(false);
    target->setSelected(true);
    selected_ = target;
}

void WindowSelector::onSize(wxSizeEvent& event) {
    doLayout();
    event.Skip();
}

void WindowSelector::onButton(wxCommandEvent& event) {
    event.Skip();  // item or header, the click goes on to the parents
    // The event table catches every button id, so headers are told from items here; a header click
    // leaves the selection alone.
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        wxButton* header = groups_[g]->getHeader();
        if (header && header->GetId() == event.GetId()) {
            onHeaderClicked(g);
            return;
        }
    }
    selectItem(event.GetId());
}

void WindowSelector::onHeaderClicked(std::size_t clicked) {
    const auto& items = groups_[clicked]->getItems();
    // placeGroups hides everything after the first item that does not fit, so a visible last item
    // means the whole group is visible. IsShown reflects the Show and Hide calls of the previous
    // doLayout, so this must be read before the new layout.
    const bool lastItemShown = !items.empty() && items.back()->getButton() &&
                               items.back()->getButton()->IsShown();
    const std::vector<GroupState> states = statesAfterHeaderClick(shapes(), clicked, lastItemShown);
    for (std::size_t g = 0; g < groups_.size(); ++g) groups_[g]->setState(states[g]);
    doLayout();
}

}  // namespace qz::wx
