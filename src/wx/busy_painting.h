#pragma once
// What a window shows before the user-interface thread waits on something
// with no event handled meanwhile (a database lock): the X server is given
// what the toolkit has not sent yet (a question box just answered and
// closed, the busy cursor), and the windows paint what the closed box
// covered. No input is taken meanwhile.
class wxWindow;

namespace qz::wx {

// frame: painted last; may be null.
void paintBeforeWaiting(wxWindow* frame);

}  // namespace qz::wx
