#pragma once
// A page of the main frame made anew around work that must not run while
// the page lives: the database connections reopened under a page whose
// query is on them.
#include <functional>

namespace qz::Tavrin {

class TavrinMainFrame;

// Lets the shown page store what is pending (a page guard may refuse: false,
// nothing else done), puts an empty pane in its place and destroys it, runs
// work, then opens the page last opened again. When work throws, the empty
// pane stays, the selector marks no item and the error goes on; a later call
// opens the page.
bool remakeShownPage(TavrinMainFrame& frame, const std::function<void()>& work);

}  // namespace qz::Tavrin
