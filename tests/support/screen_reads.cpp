/*
 * Reads the X server's window tree and properties through Xlib, and sends window requests, on a
 * connection opened for one call and closed at its end. Property bytes become numbers or titles,
 * and from these come the window descriptions, the screen listing and the choice of which window
 * to activate or close. Without a display the functions return early, with nothing read or asked.
 * Requests are messages that the manager or the owning program answers later, so a caller has to
 * wait for their effect.
 */
#include "support/screen_reads.h"

#include "support/wx_test.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <sstream>
#include <vector>

namespace qz::wx::testing {
namespace {

// Xlib ignores the returned value; returning at all is what matters, since the default handler
// prints the error and exits.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// A connection of its own on which a window that went away meanwhile answers
// with nothing instead of ending the process. The handler is the process's
// own, so it is swapped only while this object lives on the UI thread.
class Connection {
public:
    Connection() : display_(XOpenDisplay(nullptr)) {
        if (display_) previous_ = XSetErrorHandler(&ignoreXError);
    }
    ~Connection() {
        if (!display_) return;
        // Errors come back asynchronously, so this round trip collects those of requests still
        // under way while they are ignored; with the old handler back first, a late one could end
        // the process.
        XSync(display_, False);
        XSetErrorHandler(previous_);
        XCloseDisplay(display_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* get() const { return display_; }
    Window root() const { return DefaultRootWindow(display_); }
    Atom atom(const char* name) const { return XInternAtom(display_, name, False); }

private:
    Display* display_;
    int (*previous_)(Display*, XErrorEvent*) = nullptr;
};

// The items of a property, as the bytes Xlib hands back (32-bit items come
// as longs); empty when the window has no such property.
std::vector<unsigned char> property(const Connection& x, Window window, const char* name, Atom type,
                                    int& format) {
    Atom actual = None;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned char> bytes;
    // The length 4096 counts 32-bit units: up to 4096 longs or 16384 bytes of text are read, and
    // anything beyond is left out.
    if (XGetWindowProperty(x.get(), window, x.atom(name), 0, 4096, False, type, &actual, &format,
                           &items, &after, &data) == Success &&
        actual == type && data) {
        // Xlib gives each 32-bit item a whole long: with 8-byte longs, four frame edges take 32
        // bytes, while a five-byte title in format 8 takes 5.
        const std::size_t size = format == 32 ? items * sizeof(long) : items * (format / 8);
        bytes.assign(data, data + size);
    }
    // Xlib may allocate even for a property of no items or of another type, so the buffer is freed
    // whatever the test above said.
    if (data) XFree(data);
    return bytes;
}

std::vector<unsigned long> longs(const Connection& x, Window window, const char* name, Atom type) {
    int format = 0;
    const auto bytes = property(x, window, name, type, format);
    std::vector<unsigned long> values(format == 32 ? bytes.size() / sizeof(long) : 0);
    if (!values.empty()) std::memcpy(values.data(), bytes.data(), values.size() * sizeof(long));
    return values;
}

// An empty title still counts as a title; only a format other than 8, as for a missing property,
// gives none.
std::optional<std::string> titleOf(const Connection& x, Window window) {
    int format = 0;
    const auto bytes = property(x, window, "_NET_WM_NAME", x.atom("UTF8_STRING"), format);
    if (format != 8) return std::nullopt;
    return std::string(bytes.begin(), bytes.end());
}

bool ofThisProcess(const Connection& x, Window window) {
    const auto pid = longs(x, window, "_NET_WM_PID", XA_CARDINAL);
    return pid.size() == 1 && pid[0] == static_cast<unsigned long>(getpid());
}

std::optional<ScreenWindow> screenWindow(const Connection& x, Window window) {
    const auto title = titleOf(x, window);
    XWindowAttributes attributes;
    int left = 0, top = 0;
    Window child = None;
    // The attributes give a position relative to the parent, which may be the manager's frame, so
    // the window's own 0,0 is translated to root coordinates instead.
    if (!title || !XGetWindowAttributes(x.get(), window, &attributes) ||
        !XTranslateCoordinates(x.get(), window, x.root(), 0, 0, &left, &top, &child))
        return std::nullopt;
    return ScreenWindow{*title, wxRect(left, top, attributes.width, attributes.height)};
}

// Visits the windows under `window` down to the clients (a manager's frame
// holds its client a level or two down), stopping at the first titled one.
void eachClient(const Connection& x, Window window, int depth,
                const std::function<void(Window)>& visit) {
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x.get(), window, &root, &parent, &children, &count)) return;
    // Children come in stacking order, lowest first. Started at the root with depth 2, the walk
    // looks at children, grandchildren and great-grandchildren, the last at depth 0, where an
    // untitled window is passed over.
    for (unsigned int i = 0; i < count; ++i) {
        if (titleOf(x, children[i]))
            visit(children[i]);
        else if (depth > 0)
            eachClient(x, children[i], depth - 1, visit);
    }
    if (children) XFree(children);
}

// What the close box of a manager's title bar sends.
void askToClose(const Connection& x, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = x.atom("WM_PROTOCOLS");
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(x.atom("WM_DELETE_WINDOW"));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server hands the event to the client that created the window.
    // Nothing is flushed here; callers do that once after their walk.
    XSendEvent(x.get(), window, False, NoEventMask, &event);
}

}  // namespace

ScreenView screenAt(const wxPoint& point) {
    Connection x;
    ScreenView view;
    if (!x.get()) return view;
    const auto active = longs(x, x.root(), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    if (active.size() == 1 && active[0] != None) view.active = screenWindow(x, active[0]);
    // Down the stack of mapped windows at the point, from the root to the
    // first one with a title: the client of the uppermost frame there.
    Window window = x.root();
    // With an untitled frame around a titled client, round one steps to the frame and round two to
    // the client, which ends the search. If eight levels bring no title, atPoint stays empty.
    for (int depth = 0; depth < 8; ++depth) {
        int left = 0, top = 0;
        Window child = None;
        if (!XTranslateCoordinates(x.get(), x.root(), window, point.x, point.y, &left, &top, &child) ||
            child == None)
            break;
        window = child;
        if (titleOf(x, window)) {
            view.atPoint = screenWindow(x, window);
            break;
        }
    }
    return view;
}

std::string describe(const std::optional<ScreenWindow>& window) {
    if (!window) return "none";
    std::ostringstream text;
    text << '"' << window->title << "\" at " << window->place.x << "," << window->place.y << " "
         << window->place.width << "x" << window->place.height;
    return text.str();
}

std::optional<ActiveWindow> activeWindow() {
    Connection x;
    if (!x.get()) return std::nullopt;
    const auto active = longs(x, x.root(), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    if (active.size() != 1 || active[0] == None) return std::nullopt;
    const auto shown = screenWindow(x, active[0]);
    // left, right, top, bottom
    const auto edges = longs(x, active[0], "_NET_FRAME_EXTENTS", XA_CARDINAL);
    // A window without frame extents gives no result, even with a title and a place.
    if (!shown || edges.size() != 4) return std::nullopt;
    const wxRect& inside = shown->place;
    // With edges 5, 5, 30, 5 around an inside of 400x300 at 105,130, the frame is 410x335 at
    // 100,100.
    const int left = static_cast<int>(edges[0]), right = static_cast<int>(edges[1]);
    const int top = static_cast<int>(edges[2]), bottom = static_cast<int>(edges[3]);
    return ActiveWindow{wxString::FromUTF8(shown->title), inside,
                        wxRect(inside.x - left, inside.y - top, inside.width + left + right,
                               inside.height + top + bottom)};
}

std::optional<ActiveWindow> waitSteadyActive(
    const std::function<bool(const ActiveWindow&)>& sought, long limitMs) {
    std::optional<ActiveWindow> last;
    const auto same = [](const ActiveWindow& one, const ActiveWindow& other) {
        return one.title == other.title && one.inside == other.inside && one.frame == other.frame;
    };
    // The first round cannot succeed, as there is no earlier read to compare with; a round that
    // finds no active window clears the earlier read, so two equal reads in a row are needed.
    const bool steady = waitUntil([&] {
        yieldFor(150);
        const auto now = activeWindow();
        const bool still = now && last && sought(*now) && same(*now, *last);
        last = now;
        return still;
    }, limitMs);
    if (steady) return last;
    ADD_FAILURE() << "no steady active window of the kind sought; active: "
                  << (last ? "\"" + last->title.utf8_string() + "\"" : std::string("none"))
                  << "; on screen: " << describeScreen();
    return std::nullopt;
}

std::string describeScreen() {
    Connection x;
    if (!x.get()) return "no display";
    const auto active = longs(x, x.root(), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    std::ostringstream text;
    eachClient(x, x.root(), 2, [&](Window window) {
        // Zeroed so that a window gone before the call reads as unmapped and is listed as not
        // shown.
        XWindowAttributes attributes{};
        XGetWindowAttributes(x.get(), window, &attributes);
        const auto pid = longs(x, window, "_NET_WM_PID", XA_CARDINAL);
        const auto userTime = longs(x, window, "_NET_WM_USER_TIME", XA_CARDINAL);
        text << "\n  \"" << *titleOf(x, window) << "\" pid " << (pid.empty() ? 0 : pid[0])
             << (ofThisProcess(x, window) ? " (this process)" : "")
             << (attributes.map_state == IsViewable ? " shown" : " not shown");
        if (!userTime.empty()) text << " user time " << userTime[0];
        if (active.size() == 1 && active[0] == window) text << " ACTIVE";
    });
    return text.str();
}

std::vector<std::string> screenTitles() {
    std::vector<std::string> titles;
    Connection x;
    if (!x.get()) return titles;
    eachClient(x, x.root(), 2, [&](Window window) { titles.push_back(*titleOf(x, window)); });
    return titles;
}

bool requestActivation(const wxString& title, WindowOwner owner) {
    Connection x;
    if (!x.get()) return false;
    const std::string wanted = title.utf8_string();
    Window found = None;
    eachClient(x, x.root(), 2, [&](Window window) {
        // A visitor cannot stop the walk, so the test for None keeps the first match and skips the
        // rest.
        if (found == None && (owner == WindowOwner::anyProcess || ofThisProcess(x, window)) &&
            titleOf(x, window) == wanted)
            found = window;
    });
    if (found == None) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = found;
    event.xclient.message_type = x.atom("_NET_ACTIVE_WINDOW");
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // a pager's request: the user chose the window
    event.xclient.data.l[1] = CurrentTime;
    // Sent to the root window with the substructure masks, which is where a manager listens; the
    // event itself names the window meant. True therefore says that the request went out, not that
    // the window became active.
    XSendEvent(x.get(), x.root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(x.get());
    return true;
}

int closeModalWindows() {
    Connection x;
    if (!x.get()) return 0;
    const Atom modal = x.atom("_NET_WM_STATE_MODAL");
    int asked = 0;
    eachClient(x, x.root(), 2, [&](Window window) {
        if (!ofThisProcess(x, window)) return;
        const auto states = longs(x, window, "_NET_WM_STATE", XA_ATOM);
        if (std::find(states.begin(), states.end(), modal) == states.end()) return;
        askToClose(x, window);
        ++asked;
    });
    XFlush(x.get());
    return asked;
}

int requestClose(const wxString& title) {
    Connection x;
    if (!x.get()) return 0;
    const std::string wanted = title.utf8_string();
    int asked = 0;
    eachClient(x, x.root(), 2, [&](Window window) {
        // A window whose title has gone since the walk found it compares unequal and is not asked.
        if (titleOf(x, window) != wanted) return;
        askToClose(x, window);
        ++asked;
    });
    XFlush(x.get());
    return asked;
}

}  // namespace qz::wx::testing
