#pragma once
// A page of the main frame made anew around work that must not run while
// the page lives: the database connections reopened under a page whose
// query is on them.
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class wxWindow;

namespace qz::Tavrin {

class TavrinMainFrame;

// Lets the shown page store what is pending (a page guard may refuse: false,
// nothing else done), puts an empty pane in its place and destroys it, runs
// work, then opens the page last opened again, showing what the old one
// showed when it kept its view (IPageView). When work throws, the empty
// pane stays, the selector marks no item and the error goes on; a later call
// opens the page.
bool remakeShownPage(TavrinMainFrame& frame, const std::function<void()>& work);

// Where a window stands inside an ancestor: the place among its parent's
// children of each window from the ancestor down; none when it is not inside.
using WindowPath = std::vector<std::size_t>;
std::optional<WindowPath> windowPath(const wxWindow* ancestor, const wxWindow* window);
// The window at that place inside ancestor (a page made by the same maker),
// null when there is none.
wxWindow* windowAt(wxWindow* ancestor, const WindowPath& path);

}  // namespace qz::Tavrin
