#pragma once
// Tab and Shift+Tab for a page's controls that sit in toolbars. A GTK
// toolbar sends them out of the bar and past the rest of the page to a
// window of the frame, where nothing shows the keyboard and none of the
// page's keys works; here they go to the next or previous control of the
// page's own order that can take the keyboard. Past either end of the
// order, and from the controls outside toolbars, the toolkit moves as before.
#include <vector>

class wxWindow;

namespace qz::Tavrin {

// `order`: the page's controls in the order that Tab goes through them.
void bindToolbarTabOrder(wxWindow* page, std::vector<wxWindow*> order);

}  // namespace qz::Tavrin
