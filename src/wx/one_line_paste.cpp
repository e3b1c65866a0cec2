#include "wx/one_line_paste.h"

#include <gtk/gtk.h>
#include <wx/window.h>

namespace qz::wx {
namespace {

// The entry of a box: the widget itself for a one-line text box and a spin
// box (a GtkSpinButton is an entry), the child of an editable combo box.
GtkEntry* entryOf(wxWindow* box) {
    GtkWidget* widget = box ? box->GetHandle() : nullptr;
    if (!widget) return nullptr;
    if (GTK_IS_ENTRY(widget)) return GTK_ENTRY(widget);
    if (GTK_IS_COMBO_BOX(widget) && gtk_combo_box_get_has_entry(GTK_COMBO_BOX(widget))) {
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
        if (child && GTK_IS_ENTRY(child)) return GTK_ENTRY(child);
    }
    return nullptr;
}

}  // namespace

std::wstring firstLine(const std::wstring& text) {
    return text.substr(0, text.find_first_of(L"\r\n"));
}

void takeFirstLineOfPastes(wxWindow* box) {
    // The entry then cuts the text of each paste of its own (the clipboard,
    // the primary selection, a drop) before inserting it.
    if (GtkEntry* entry = entryOf(box)) g_object_set(entry, "truncate-multiline", TRUE, nullptr);
}

void takeFirstLineOfPastesIn(wxWindow* window) {
    if (!window) return;
    takeFirstLineOfPastes(window);
    for (wxWindow* child : window->GetChildren())
        if (!child->IsTopLevel()) takeFirstLineOfPastesIn(child);
}

}  // namespace qz::wx
