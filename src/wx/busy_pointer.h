#pragma once
// The busy pointer over every shown window of the program for the lifetime
// of the object, also while the user-interface thread waits and handles no
// event (a database lock). The toolkit sets the busy cursor on each window,
// but GTK hands a window's cursor to the X server only once it has seen the
// pointer over that window: while no event is handled, a pointer moved
// onto another window (a record dialog over the frame) would keep the
// arrow. So each shown window's X window is given the busy cursor at once,
// for the pointer device, and the outermost object takes it back; the
// toolkit then shows its own cursors again. Made and ended on the
// user-interface thread; nestable.

namespace qz::wx {

class BusyPointer {
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

}  // namespace qz::wx
