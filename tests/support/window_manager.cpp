#include "support/window_manager.h"

#include "support/wx_test.h"
#include "wx/window_manager_presence.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <csignal>
#include <string>
#include <vector>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qz::wx::testing {

namespace {

// Up to `count` items of a window's property of the given type, in the
// 32-bit items' long form that Xlib returns; fewer when it has fewer.
std::vector<unsigned long> propertyItems(Display* display, Window window, const char* name,
                                         Atom type, long count) {
    Atom actual = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> result;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, count, False, type,
                           &actual, &format, &items, &after, &data) == Success &&
        actual == type && format == 32 && data) {
        const auto* values = reinterpret_cast<unsigned long*>(data);
        result.assign(values, values + items);
    }
    if (data) XFree(data);
    return result;
}

std::string windowTitle(Display* display, Window window) {
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom actual = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024,
                           False, utf8, &actual, &format, &items, &after, &data) == Success &&
        actual == utf8 && format == 8 && data)
        title.assign(reinterpret_cast<char*>(data), items);
    if (data) XFree(data);
    return title;
}

}  // namespace

std::optional<ActiveWindow> activeWindow() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return std::nullopt;
    std::optional<ActiveWindow> found;
    const Window root = DefaultRootWindow(display);
    const auto active = propertyItems(display, root, "_NET_ACTIVE_WINDOW", XA_WINDOW, 1);
    if (active.size() == 1 && active[0] != None) {
        const Window window = active[0];
        // left, right, top, bottom
        const auto edges = propertyItems(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4);
        XWindowAttributes attributes;
        int x = 0, y = 0;
        Window child = None;
        if (edges.size() == 4 && XGetWindowAttributes(display, window, &attributes) &&
            XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child)) {
            const wxRect inside(x, y, attributes.width, attributes.height);
            const int left = static_cast<int>(edges[0]), right = static_cast<int>(edges[1]);
            const int top = static_cast<int>(edges[2]), bottom = static_cast<int>(edges[3]);
            found = ActiveWindow{wxString::FromUTF8(windowTitle(display, window)), inside,
                                 wxRect(x - left, y - top, inside.width + left + right,
                                        inside.height + top + bottom)};
        }
    }
    XCloseDisplay(display);
    return found;
}

std::optional<wxPoint> closeBoxOfActiveWindow(const wxString& title) {
    const auto active = activeWindow();
    if (!active || active->title != title) return std::nullopt;
    const int titleBar = active->inside.y - active->frame.y;
    if (titleBar <= 0) return std::nullopt;
    return wxPoint(active->frame.GetRight() + 1 - titleBar / 2, active->inside.y - titleBar / 2);
}

ScopedWindowManager::ScopedWindowManager() {
    if (windowManagerRunning()) {
        running_ = true;
        return;
    }
    // No session manager and no configuration of the developer's own: the
    // same manager on every machine.
    char program[] = "openbox";
    char noSession[] = "--sm-disable";
    char* argv[] = {program, noSession, nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "openbox", nullptr, nullptr, argv, environ) != 0) {
        ADD_FAILURE() << "openbox could not start (is the package installed?)";
        return;
    }
    pid_ = pid;
    running_ = waitUntil([] { return windowManagerRunning(); });
    EXPECT_TRUE(running_) << "openbox did not take the screen";
    // Let the manager adopt the windows that are already shown.
    yieldFor(200);
}

ScopedWindowManager::~ScopedWindowManager() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    // The windows it managed go back to the bare display.
    waitUntil([] { return !windowManagerRunning(); });
    yieldFor(100);
}

}  // namespace qz::wx::testing
