/*
 * Reads the X screen over a connection of its own: the cursor's look, pixels, and whether a titled
 * window of this process is visible; it can also move the pointer. Opening the connection installs
 * a process-wide error handler that swallows this connection's errors and forwards the others, and
 * closing it puts the earlier handler back. A failed read gives an empty result, so callers can
 * tell it from a picture. Two pictures taken at different times can then be compared for the share
 * of pixels that changed.
 */
#include "support/screen_probe.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <sstream>

namespace qz::wx::testing {
namespace {

// The probe's connection answers a window that went away meanwhile with
// nothing; every other connection's errors go where they went before (the
// toolkit's handler), from whichever thread meets them.
Display* probing = nullptr;
XErrorHandler before = nullptr;

// Xlib has one error handler for the whole process, so the display tells whose error it is.
// Without this, Xlib's default handler would end the process when a window vanishes between two
// requests.
int ignoreProbeErrors(Display* display, XErrorEvent* error) {
    if (display == probing) return 0;
    return before ? before(display, error) : 0;
}

}  // namespace

// Gives for example "left_ptr 24x24 at 4,4", the last pair being the hot spot.
std::string describe(const CursorLook& look) {
    std::ostringstream text;
    text << (look.name.empty() ? "(unnamed)" : look.name) << ' ' << look.width << "x" << look.height << " at "
         << look.hotX << ',' << look.hotY;
    return text.str();
}

// A pixel counts only if both pictures have it and no excluded rectangle covers it. In a 10 by 10
// place with 20 pixels excluded, 8 changed ones give 8 / 80 = 0.1. When nothing can be compared
// the result is 0.0, the same as for no change.
double changedShare(const ScreenPixels& before, const ScreenPixels& now, const wxRect& place,
                    const std::vector<wxRect>& besides) {
    long compared = 0, changed = 0;
    // wxRect's bottom and right are the last row and column inside it, hence the + 1.
    for (int y = place.y; y < place.GetBottom() + 1; ++y)
        for (int x = place.x; x < place.GetRight() + 1; ++x) {
            const wxPoint point(x, y);
            if (!before.has(point) || !now.has(point)) continue;
            if (std::any_of(besides.begin(), besides.end(),
                            [&](const wxRect& excluded) { return excluded.Contains(point); }))
                continue;
            ++compared;
            if (before.at(point) != now.at(point)) ++changed;
        }
    return compared ? static_cast<double>(changed) / static_cast<double>(compared) : 0.0;
}

// The display and the error handling that goes with it, tied to one lifetime. probing and before
// are shared by the whole file and hold the state of one connection, so only one should live at a
// time.
struct ScreenProbe::Connection {
    Connection() : display(XOpenDisplay(nullptr)) {
        if (!display) return;
        probing = display;
        before = XSetErrorHandler(&ignoreProbeErrors);
        // major and minor go in as the version wanted and come back as the one the server will
        // speak, which is why major is tested after the call.
        int event = 0, error = 0, major = 2, minor = 0;
        withCursors = XFixesQueryExtension(display, &event, &error) && XFixesQueryVersion(display, &major, &minor) &&
                      major >= 2;  // cursors' names since 2
    }
    ~Connection() {
        if (!display) return;
        // Errors of requests still under way arrive during this sync, while the handler still
        // knows the display. Restoring the handler first would pass them to the toolkit's.
        XSync(display, False);
        XSetErrorHandler(before);
        probing = nullptr;
        XCloseDisplay(display);
    }
    Window root() const { return DefaultRootWindow(display); }

    // No value means that the property is missing, has another type or could not be read; an empty
    // title is a value. The length 1024 counts 32-bit units, so up to 4096 bytes are read.
    std::optional<std::string> title(Window window) const {
        Atom actual = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        std::optional<std::string> text;
        if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                               XInternAtom(display, "UTF8_STRING", False), &actual, &format, &items, &after,
                               &data) == Success &&
            data && format == 8)
            text.emplace(reinterpret_cast<const char*>(data), items);
        if (data) XFree(data);
        return text;
    }
    // Xlib hands 32-bit properties over as an array of longs, even where a long has 64 bits, so
    // the data is read as unsigned long. A window without the property counts as not ours.
    bool ofThisProcess(Window window) const {
        Atom actual = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        bool ours = false;
        if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                               XA_CARDINAL, &actual, &format, &items, &after, &data) == Success &&
            data && format == 32 && items == 1)
            ours = *reinterpret_cast<const unsigned long*>(data) == static_cast<unsigned long>(getpid());
        if (data) XFree(data);
        return ours;
    }
    // Down the tree to the clients that a manager's frame holds a level or two down.
    bool showsUnder(Window window, const std::string& wanted, int depth) const {
        Window rootWindow = None, parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &rootWindow, &parent, &children, &count)) return false;
        bool shown = false;
        // The search stops at the first hit. A window with the right title that is not viewable
        // does not count, but its children are still searched while depth lasts. Viewable means
        // that the window and its ancestors are all mapped.
        for (unsigned int i = 0; i < count && !shown; ++i) {
            XWindowAttributes attributes;
            if (title(children[i]) == wanted && ofThisProcess(children[i]) &&
                XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
                shown = true;
            else if (depth > 0)
                shown = showsUnder(children[i], wanted, depth - 1);
        }
        if (children) XFree(children);
        return shown;
    }

    Display* display;
    bool withCursors = false;
};

// A failure here is recorded but does not stop the test, so the reading methods check the display
// again themselves.
ScreenProbe::ScreenProbe() : x_(std::make_unique<Connection>()) {
    if (!x_->display) ADD_FAILURE() << "no X display to read";
    else if (!x_->withCursors) ADD_FAILURE() << "the X server shows no cursor to read (XFIXES 2)";
}

// Defined here because the unique_ptr needs the complete Connection to delete it.
ScreenProbe::~ScreenProbe() = default;

bool ScreenProbe::ok() const { return x_->display && x_->withCursors; }

// Without a usable connection or image the look stays as constructed.
CursorLook ScreenProbe::cursor() {
    CursorLook look;
    if (!ok()) return look;
    XFixesCursorImage* image = XFixesGetCursorImage(x_->display);
    if (!image) return look;
    look.width = image->width;
    look.height = image->height;
    look.hotX = image->xhot;
    look.hotY = image->yhot;
    if (image->name) look.name = image->name;
    // The image, its pixels and its name are one allocation, so the name is copied before this
    // call.
    XFree(image);
    return look;
}

ScreenPixels ScreenProbe::pixels(const wxRect& place) {
    ScreenPixels picture;
    if (!x_->display) return picture;
    // The server refuses an image request that reaches beyond the screen, so the place is cut
    // first. The picture records the cut rectangle, which may be smaller than the one asked for.
    const wxRect screen(0, 0, DisplayWidth(x_->display, DefaultScreen(x_->display)),
                        DisplayHeight(x_->display, DefaultScreen(x_->display)));
    const wxRect cut = place.Intersect(screen);
    if (cut.IsEmpty()) return picture;
    XImage* image = XGetImage(x_->display, x_->root(), cut.x, cut.y, static_cast<unsigned>(cut.width),
                              static_cast<unsigned>(cut.height), AllPlanes, ZPixmap);
    if (!image) return picture;
    picture.place = cut;
    picture.pixels.reserve(static_cast<std::size_t>(cut.width) * static_cast<std::size_t>(cut.height));
    // Pixels are stored row by row: in a picture 100 wide, x 5 of row 2 is at index 205.
    for (int y = 0; y < cut.height; ++y)
        for (int x = 0; x < cut.width; ++x) picture.pixels.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return picture;
}

// The side of 32768 exceeds any X screen's and is cut to the real size in pixels().
ScreenPixels ScreenProbe::wholeScreen() { return pixels(wxRect(0, 0, 1 << 15, 1 << 15)); }

// Depth 3 covers the root's children and three levels below them, enough for clients inside a
// window manager's frames.
bool ScreenProbe::showsWindow(const std::string& title) {
    return x_->display && x_->showsUnder(x_->root(), title, 3);
}

void ScreenProbe::movePointer(const wxPoint& screenPoint) {
    if (!x_->display) return;
    XWarpPointer(x_->display, None, x_->root(), 0, 0, 0, 0, screenPoint.x, screenPoint.y);
    // Waits until the server has handled the move, so a read that follows finds the pointer in its
    // new place.
    XSync(x_->display, False);
}

}  // namespace qz::wx::testing
