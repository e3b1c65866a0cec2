#include "wx/busy_painting.h"

#include <X11/Xlib.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <chrono>

#include "wx/window_manager_presence.h"

namespace qz::wx {

namespace {

// A manager lets go of a closed window within milliseconds; a slower one
// only leaves its frame painted a while longer.
constexpr std::chrono::milliseconds managerLimit{500};

void syncWithServer() {
    const wxDisplayInfo display = wxGetDisplayInfo();
    if (display.type == wxDisplayX11 && display.dpy) XSync(static_cast<Display*>(display.dpy), False);
}

}  // namespace

void paintBeforeWaiting() {
    // Done by the server, not only sent: the closed box is gone from it.
    syncWithServer();
    // The manager's frame around it goes once the manager has seen it close;
    // only then are the windows under it exposed, and their exposures wait
    // in the queue after a second round trip.
    waitForManagerToReleaseClosedWindows(managerLimit);
    syncWithServer();
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (loop && !loop->IsYielding()) {
        loop->YieldFor(wxEVT_CATEGORY_UI);
        // The toolkit's look for pending events takes away its idle pass,
        // which it arms again only for the next input: without this, what
        // the windows show through update-UI events (a choice, the
        // selector's names) would stay as it was after the operation, until
        // the pointer moved.
        wxWakeUpIdle();
    }
    // The toolkit paints on its own clock, later: each window now (a dialog
    // too, when the box stood over it).
    for (wxWindow* window : wxTopLevelWindows)
        if (window->IsShown()) window->Update();
}

}  // namespace qz::wx
