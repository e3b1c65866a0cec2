#include "wx/window_manager_presence.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <dlfcn.h>

namespace qz::wx {

namespace {

// The toolkit loads Xlib into the process; the program itself does not link
// it, so its functions are looked up where the toolkit brought them.
struct Xlib {
    decltype(&XOpenDisplay) openDisplay = nullptr;
    decltype(&XCloseDisplay) closeDisplay = nullptr;
    decltype(&XInternAtom) internAtom = nullptr;
    decltype(&XGetWindowProperty) getWindowProperty = nullptr;
    decltype(&XFree) free = nullptr;
    decltype(&XSync) sync = nullptr;
    decltype(&XSetErrorHandler) setErrorHandler = nullptr;

    template <class F>
    static bool find(F& function, const char* name) {
        function = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
        return function != nullptr;
    }

    Xlib() {
        complete = find(openDisplay, "XOpenDisplay") && find(closeDisplay, "XCloseDisplay") &&
                   find(internAtom, "XInternAtom") &&
                   find(getWindowProperty, "XGetWindowProperty") && find(free, "XFree") &&
                   find(sync, "XSync") && find(setErrorHandler, "XSetErrorHandler");
    }
    bool complete = false;
};

const Xlib& xlib() {
    static const Xlib functions;
    return functions;
}

int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The window that a check property names, or None.
Window checkWindowOf(Display* display, Window window, Atom check) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    Window named = None;
    if (xlib().getWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format,
                                 &items, &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && items == 1 && data)
        named = *reinterpret_cast<Window*>(data);
    if (data) xlib().free(data);
    return named;
}

bool rootNamesALiveCheckWindow(Display* display) {
    const Atom check = xlib().internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    const Window named = checkWindowOf(display, DefaultRootWindow(display), check);
    if (named == None) return false;
    // A window that is gone answers with an error, not a property; while the
    // handler is swapped, only this function's own connection is used.
    xlib().sync(display, False);
    auto* previous = xlib().setErrorHandler(&ignoreXError);
    const Window itself = checkWindowOf(display, named, check);
    xlib().sync(display, False);
    xlib().setErrorHandler(previous);
    return itself == named;
}

}  // namespace

bool windowManagerRunning() {
    if (!xlib().complete) return false;
    // A connection of its own: the toolkit's answers what it has cached.
    Display* display = xlib().openDisplay(nullptr);
    if (!display) return false;
    const bool running = rootNamesALiveCheckWindow(display);
    xlib().closeDisplay(display);
    return running;
}

}  // namespace qz::wx
