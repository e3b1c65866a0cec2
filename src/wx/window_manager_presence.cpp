#include "wx/window_manager_presence.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <thread>
#include <vector>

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

// The items of a 32-bit property, as Xlib hands them back (longs).
std::vector<unsigned long> longs(Display* display, Window window, Atom property, Atom type) {
    Atom actual = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actual, &format, &items, &after,
                           &data) == Success &&
        actual == type && format == 32 && data) {
        const auto* first = reinterpret_cast<const unsigned long*>(data);
        values.assign(first, first + items);
    }
    if (data) XFree(data);
    return values;
}

// A window that the manager lists but is about to let go of: gone, or
// unmapped by its program while the manager still has it in the normal
// state (an iconified window is unmapped in the iconic state and stays).
bool beingReleased(Display* display, Window window, Atom wmState) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return true;
    if (attributes.map_state != IsUnmapped) return false;
    const auto state = longs(display, window, wmState, wmState);
    return !state.empty() && state[0] == NormalState;
}

bool managerHoldsClosedWindows(Display* display) {
    const Atom clients = XInternAtom(display, "_NET_CLIENT_LIST", True);
    const Atom wmState = XInternAtom(display, "WM_STATE", True);
    if (clients == None || wmState == None) return false;
    // A listed window may be gone: it answers with an error. While the
    // handler is swapped, only this function's own connection is used.
    XSync(display, False);
    auto* previous = XSetErrorHandler(&ignoreXError);
    bool holds = false;
    for (const unsigned long window : longs(display, DefaultRootWindow(display), clients, XA_WINDOW))
        holds = holds || beingReleased(display, static_cast<Window>(window), wmState);
    XSync(display, False);
    XSetErrorHandler(previous);
    return holds;
}

}  // namespace

void waitForManagerToReleaseClosedWindows(std::chrono::milliseconds limit) {
    // A connection of its own, as above.
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    if (rootNamesALiveCheckWindow(display))
        while (managerHoldsClosedWindows(display) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    XCloseDisplay(display);
}

bool windowManagerRunning() {
    // A connection of its own: the toolkit's answers what it has cached.
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const bool running = rootNamesALiveCheckWindow(display);
    XCloseDisplay(display);
    return running;
}

}  // namespace qz::wx
