#include "wx/window_manager_presence.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace qz::wx {

namespace {

int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The window that a check property names, or None.
Window checkWindowOf(Display* display, Window window, Atom check) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    Window named = None;
    if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format,
                                 &items, &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && items == 1 && data)
        named = *reinterpret_cast<Window*>(data);
    if (data) XFree(data);
    return named;
}

bool rootNamesALiveCheckWindow(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    const Window named = checkWindowOf(display, DefaultRootWindow(display), check);
    if (named == None) return false;
    // A window that is gone answers with an error, not a property; while the
    // handler is swapped, only this function's own connection is used.
    XSync(display, False);
    auto* previous = XSetErrorHandler(&ignoreXError);
    const Window itself = checkWindowOf(display, named, check);
    XSync(display, False);
    XSetErrorHandler(previous);
    return itself == named;
}

}  // namespace

bool windowManagerRunning() {
    // A connection of its own: the toolkit's answers what it has cached.
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const bool running = rootNamesALiveCheckWindow(display);
    XCloseDisplay(display);
    return running;
}

}  // namespace qz::wx
