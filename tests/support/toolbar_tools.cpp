// A tool of a native toolbar clicked with the real pointer. wx does not say
// where GTK laid a tool out, so the place is read from GTK itself: the
// toolbar's item at the tool's position and its allocation, translated to
// the toolbar.
#include <gtest/gtest.h>

#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include "support/gtk_lookup.h"
#include "support/wx_test.h"

namespace qz::wx::testing {

std::optional<wxPoint> toolCentre(wxToolBar* bar, int id) {
    using ItemCount = int (*)(void*);
    using NthItem = void* (*)(void*, int);
    using Extent = int (*)(void*);
    using Translate = int (*)(void*, void*, int, int, int*, int*);
    const auto count = gtkFunction<ItemCount>("gtk_toolbar_get_n_items");
    const auto nth = gtkFunction<NthItem>("gtk_toolbar_get_nth_item");
    const auto width = gtkFunction<Extent>("gtk_widget_get_allocated_width");
    const auto height = gtkFunction<Extent>("gtk_widget_get_allocated_height");
    const auto translate = gtkFunction<Translate>("gtk_widget_translate_coordinates");
    using TypeOf = unsigned long (*)();
    using IsA = int (*)(void*, unsigned long);
    using Child = void* (*)(void*);
    const auto toolbarType = gtkFunction<TypeOf>("gtk_toolbar_get_type");
    const auto isA = gtkFunction<IsA>("g_type_check_instance_is_a");
    const auto child = gtkFunction<Child>("gtk_bin_get_child");
    if (!count || !nth || !width || !height || !translate || !toolbarType || !isA || !child) return std::nullopt;
    // wx may hold the toolbar inside a box of its own, whose place is the window's.
    void* window = bar->GetHandle();
    void* toolbar = isA(window, toolbarType()) ? window : child(window);
    if (!toolbar || !isA(toolbar, toolbarType())) return std::nullopt;
    const int position = bar->GetToolPos(id);
    // The toolbar's items are its tools, controls and separators, in wx's order.
    if (position < 0 || count(toolbar) != static_cast<int>(bar->GetToolsCount())) return std::nullopt;
    void* item = nth(toolbar, position);
    int x = 0;
    int y = 0;
    if (!item || !translate(item, window, width(item) / 2, height(item) / 2, &x, &y)) return std::nullopt;
    return wxPoint(x, y);
}

void clickTool(wxToolBar* bar, int id) {
    const auto centre = toolCentre(bar, id);
    if (!centre) {
        ADD_FAILURE() << "the tool " << id << " has no place on its toolbar";
        return;
    }
    const auto aim = aimAt(bar, *centre);
    if (!aim) return;
    movePointer(*aim);
    // A native tool button is no window of wx: its command tells that the click came.
    int commands = 0;
    const auto counted = [&commands](wxCommandEvent& event) {
        ++commands;
        event.Skip();
    };
    bar->Bind(wxEVT_TOOL, counted, id);
    wxUIActionSimulator().MouseClick();
    if (!waitUntil([&commands] { return commands > 0; }))
        ADD_FAILURE() << "the click at " << aim->x << "," << aim->y << " gave the tool " << id << " no command";
    bar->Unbind(wxEVT_TOOL, counted, id);
    settle();
}

}  // namespace qz::wx::testing
