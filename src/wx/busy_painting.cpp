#include "wx/busy_painting.h"

#include <X11/Xlib.h>
#include <wx/evtloop.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace qz::wx {

void paintBeforeWaiting(wxWindow* frame) {
    const wxDisplayInfo display = wxGetDisplayInfo();
    // Done by the server, not only sent: the exposures that the closed box
    // leaves then wait in the queue for the yield below.
    if (display.type == wxDisplayX11 && display.dpy) XSync(static_cast<Display*>(display.dpy), False);
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (loop && !loop->IsYielding()) loop->YieldFor(wxEVT_CATEGORY_UI);
    if (frame) frame->Update();
}

}  // namespace qz::wx
