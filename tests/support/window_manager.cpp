#include "support/window_manager.h"

#include "support/wx_test.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qz::wx::testing {
namespace {

int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The window a supporting-check property names, or None.
Window supportingCheckOf(Display* display, Window window, Atom check) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    Window named = None;
    if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &items,
                           &after, &data) == Success &&
        type == XA_WINDOW && items == 1 && data)
        named = *reinterpret_cast<Window*>(data);
    if (data) XFree(data);
    return named;
}

// A manager that follows the standard names a window of its own on the root
// window, and that window names itself. The root's property outlives a
// manager that was stopped, so its window is asked too: it is gone then.
bool rootHasSupportingCheck(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    const Window named = supportingCheckOf(display, DefaultRootWindow(display), check);
    if (named == None) return false;
    // A window that is gone answers with an error, not a property.
    XSync(display, False);
    auto* previous = XSetErrorHandler(&ignoreXError);
    const Window itself = supportingCheckOf(display, named, check);
    XSync(display, False);
    XSetErrorHandler(previous);
    return itself == named;
}

}  // namespace

bool windowManagerRunning() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const bool present = rootHasSupportingCheck(display);
    XCloseDisplay(display);
    return present;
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
