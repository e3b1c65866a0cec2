#pragma once
// The main frame's selector as the user works it: an item clicked with the
// real pointer, its page then holding the keyboard.
#include <gtest/gtest.h>

#include <wx/window.h>

#include "app/ui/shell/main_frame.h"
#include "support/wx_test.h"
#include "wx/flat_button.h"
#include "wx/window_selector.h"

namespace qz::Tavrin::testing {

inline bool isInside(const wxWindow* window, const wxWindow* ancestor) {
    for (; window; window = window->GetParent())
        if (window == ancestor) return true;
    return false;
}

inline wxString describeWindow(const wxWindow* window) {
    return window ? wxString(window->GetClassInfo()->GetClassName()) + wxS(" ") + window->GetName()
                  : wxString(wxS("nothing"));
}

// The selector's button of the item; none when the selector has no such item.
inline wx::FlatButton* selectorButton(TavrinMainFrame* frame, int itemId) {
    for (const auto& group : frame->selector()->getGroups())
        for (const auto& item : group->getItems())
            if (item->getButton() && item->getButton()->GetId() == itemId) return item->getButton();
    return nullptr;
}

// Clicks the selector's item with the real pointer and waits for its page to take the keyboard.
inline void chooseWithTheMouse(TavrinMainFrame* frame, int itemId) {
    wx::FlatButton* button = selectorButton(frame, itemId);
    ASSERT_NE(button, nullptr) << "no selector item " << itemId;
    ASSERT_TRUE(button->IsShownOnScreen()) << "the item is not shown: " << button->GetLabel();
    wxWindow* previous = frame->page();
    wx::testing::clickWithMouse(button);
    ASSERT_TRUE(wx::testing::waitUntil([&] { return frame->page() != previous; }))
        << "the click opened no page: " << button->GetLabel();
    EXPECT_TRUE(wx::testing::waitUntil([&] { return isInside(wxWindow::FindFocus(), frame->page()); }))
        << button->GetLabel() << ": the focus is on " << describeWindow(wxWindow::FindFocus());
}

}  // namespace qz::Tavrin::testing
