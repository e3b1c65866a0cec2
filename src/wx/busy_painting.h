#pragma once
// What the windows show before the user-interface thread waits on something
// with no event handled meanwhile (a database lock): the X server is given
// what the toolkit has not sent yet (a question box just answered and
// closed, the busy cursor), and the windows paint what the closed box and
// the manager's frame around it covered. No input is taken meanwhile. The
// update-UI events still come once the loop is back, as after any event,
// so the windows show what the operation left without the pointer moved.

namespace qz::wx {

void paintBeforeWaiting();

}  // namespace qz::wx
