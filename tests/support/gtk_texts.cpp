/*
 * Reads the text GTK draws by walking its widgets from a wx window's handle or from the message
 * box now shown. All GTK and GLib functions are looked up by name at run time, and each search
 * gives up with an empty result if one it needs is missing.
 */
#include "support/gtk_texts.h"

#include <wx/window.h>

#include "support/gtk_lookup.h"

namespace qz::wx::testing {
namespace {

using TypeOf = unsigned long (*)();
using IsA = int (*)(void*, unsigned long);

// Carries the looked-up functions and the result through the single data pointer that GTK hands to
// the callback.
struct LabelSearch {
    IsA isA;
    unsigned long labelType;
    unsigned long containerType;
    void (*forall)(void*, void (*)(void*, void*), void*);
    const char* (*text)(void*);
    std::optional<std::string> found;
};

// Depth first, internal children (a stock button's box) included.
void searchLabel(void* widget, void* data) {
    auto& search = *static_cast<LabelSearch*>(data);
    // gtk_container_forall cannot be stopped early, so once a label is found the remaining visits
    // return here and the first one wins.
    if (search.found || !widget) return;
    if (search.isA(widget, search.labelType)) {
        const char* text = search.text(widget);
        // A label without text still ends the search, with "" rather than no result.
        search.found = text ? text : "";
        return;
    }
    if (search.isA(widget, search.containerType)) search.forall(widget, searchLabel, data);
}

std::optional<std::string> firstLabelText(void* widget) {
    const auto labelType = gtkFunction<TypeOf>("gtk_label_get_type");
    const auto containerType = gtkFunction<TypeOf>("gtk_container_get_type");
    LabelSearch search{gtkFunction<IsA>("g_type_check_instance_is_a"),
                       0,
                       0,
                       gtkFunction<void (*)(void*, void (*)(void*, void*), void*)>("gtk_container_forall"),
                       gtkFunction<const char* (*)(void*)>("gtk_label_get_text"),
                       std::nullopt};
    if (!labelType || !containerType || !search.isA || !search.forall || !search.text) return std::nullopt;
    // The type functions are called only after the check above, since a failed lookup leaves a
    // null pointer.
    search.labelType = labelType();
    search.containerType = containerType();
    searchLabel(widget, &search);
    return search.found;
}

// GLib's list, as gtk_window_list_toplevels returns it.
struct List {
    // The field order must match GLib's GList, because GTK fills these nodes and g_list_free takes
    // them back.
    void* data;
    List* next;
    List* previous;
};

// The message box GTK shows now, of this process; null when none.
void* shownMessageBox() {
    const auto toplevels = gtkFunction<List* (*)()>("gtk_window_list_toplevels");
    const auto freeList = gtkFunction<void (*)(List*)>("g_list_free");
    const auto boxType = gtkFunction<TypeOf>("gtk_message_dialog_get_type");
    const auto isA = gtkFunction<IsA>("g_type_check_instance_is_a");
    const auto visible = gtkFunction<int (*)(void*)>("gtk_widget_get_visible");
    if (!toplevels || !freeList || !boxType || !isA || !visible) return nullptr;
    List* windows = toplevels();
    void* box = nullptr;
    for (List* window = windows; window && !box; window = window->next)
        if (isA(window->data, boxType()) && visible(window->data)) box = window->data;
    // Frees the list nodes only; the windows belong to GTK, so box can still be used.
    freeList(windows);
    return box;
}

}  // namespace

std::string shownText(const wxWindow& window) {
    return firstLabelText(window.GetHandle()).value_or(std::string());
}

std::optional<std::string> shownMessageBoxButtonText(int response) {
    const auto buttonFor = gtkFunction<void* (*)(void*, int)>("gtk_dialog_get_widget_for_response");
    void* box = shownMessageBox();
    if (!buttonFor || !box) return std::nullopt;
    // GTK finds the button by its response, which does not depend on the language shown.
    void* button = buttonFor(box, response);
    if (!button) return std::nullopt;
    return firstLabelText(button);
}

std::string shownButtonText(const wxWindow& window, int id) {
    const wxWindow* button = window.FindWindow(id);
    // Searching from the button itself keeps other labels of the window out of the result.
    return button ? shownText(*button) : std::string("(no button)");
}

}  // namespace qz::wx::testing
