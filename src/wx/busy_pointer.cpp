#include "wx/busy_pointer.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/extensions/XInput2.h>
#include <wx/cursor.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

namespace qz::wx {

namespace {

int depth = 0;

// Gives every shown top-level window's X window that cursor for the pointer
// device, or takes the one given back (null). A window going away meanwhile
// is no error.
void defineOnEveryWindow(GdkCursor* cursor) {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) return;
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return;
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    const int device = gdk_x11_device_get_id(pointer);
    gdk_x11_display_error_trap_push(display);
    for (wxWindow* window : wxTopLevelWindows) {
        GtkWidget* widget = window->GetHandle();
        GdkWindow* own = window->IsShown() && widget ? gtk_widget_get_window(widget) : nullptr;
        if (!own || !GDK_IS_X11_WINDOW(own)) continue;
        const Window xWindow = gdk_x11_window_get_xid(own);
        // The device's cursor, which GTK sets, stands over the window's own.
        if (cursor) {
            XIDefineCursor(x, device, xWindow, gdk_x11_cursor_get_xcursor(cursor));
            XDefineCursor(x, xWindow, gdk_x11_cursor_get_xcursor(cursor));
        } else {
            XIUndefineCursor(x, device, xWindow);
            XUndefineCursor(x, xWindow);
        }
    }
    gdk_x11_display_error_trap_pop_ignored(display);
    gdk_display_flush(display);
}

}  // namespace

BusyPointer::BusyPointer() {
    ++depth;
    wxBeginBusyCursor();
    // Windows shown since an outer object began are covered too.
    defineOnEveryWindow(wxHOURGLASS_CURSOR->GetCursor());
}

BusyPointer::~BusyPointer() {
    if (--depth == 0) defineOnEveryWindow(nullptr);
    // The toolkit sets the cursor under the pointer again, and every other
    // window's as the pointer comes onto it.
    wxEndBusyCursor();
}

}  // namespace qz::wx
