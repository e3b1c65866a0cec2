#pragma once
// The left pane of the main frame: group headers stacked with the items of
// the open groups below them. A click on an item selects it (drawn sunken)
// and passes its button event on to the parents, which open the page.
#include <wx/button.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <memory>
#include <string>
#include <vector>

#include "wx/flat_button.h"
#include "wx/selector_layout.h"
#include "wx/transparent_bitmap.h"

namespace qz::wx {

class WindowSelector;

// One page button of the selector; its button is destroyed with the item.
class WindowItem {
public:
    WindowItem(WindowSelector* selector, wxWindowID id, const TransparentBitmap& bitmap,
               const std::wstring& label);
    virtual ~WindowItem();
    WindowItem(const WindowItem&) = delete;
    WindowItem& operator=(const WindowItem&) = delete;

    // Null once the selector (and with it the button) is gone.
    FlatButton* getButton() const { return button_.get(); }

private:
    wxWeakRef<FlatButton> button_;
};

class WindowGroup {
public:
    // label: already translated by the caller.
    WindowGroup(WindowSelector* selector, const std::wstring& label);
    ~WindowGroup();
    WindowGroup(const WindowGroup&) = delete;
    WindowGroup& operator=(const WindowGroup&) = delete;

    void addItem(const std::shared_ptr<WindowItem>& item);
    // Removes the last item (nothing when there is none); a selected item
    // clears the selector's selection first.
    void removeLastItem();

    wxButton* getHeader() const { return header_.get(); }
    GroupState getState() const { return state_; }
    void setState(GroupState state) { state_ = state; }
    const std::vector<std::shared_ptr<WindowItem>>& getItems() const { return items_; }

private:
    WindowSelector* selector_;
    wxWeakRef<wxButton> header_;
    GroupState state_ = GroupState::open;
    std::vector<std::shared_ptr<WindowItem>> items_;
};

class WindowSelector : public wxWindow {
public:
    static constexpr int defaultItemHeight = 24;
    // A longer text (a task's material name) is shortened rather than widen
    // the pane beyond this (in pixels at 96 dpi).
    static constexpr int maxTextWidth = 320;

    WindowSelector(wxWindow* parent, const wxString& name);
    ~WindowSelector() override;

    void addGroup(const std::shared_ptr<WindowGroup>& group);
    const std::vector<std::shared_ptr<WindowGroup>>& getGroups() const { return groups_; }

    // Places headers and items after a change of size or of the groups.
    void doLayout();

    // Selects the item whose button has this id; an unknown id does nothing.
    void selectItem(wxWindowID id);
    // The selected item's button, null when nothing is selected.
    FlatButton* getSelectedButton() const { return selected_.get(); }
    // Forgets the selection without redrawing (the button is going away).
    void clearSelection();
    // No item selected: the one that was is drawn as the others and takes
    // clicks again.
    void unselect();

    int getItemHeight() const { return itemHeight_; }

private:
    // Wide enough for every item's and header's text, up to maxTextWidth.
    int widthForTexts() const;
    void keepTextsWhole();
    void onSize(wxSizeEvent& event);
    void onButton(wxCommandEvent& event);
    void onHeaderClicked(std::size_t group);
    std::vector<GroupShape> shapes() const;

    int itemHeight_ = defaultItemHeight;
    std::vector<std::shared_ptr<WindowGroup>> groups_;
    wxWeakRef<FlatButton> selected_;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace qz::wx
