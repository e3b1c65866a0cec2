/*
 * Works out how far a printed page's origin lies from the paper's corner. The print data yields
 * the live print context, whose page setup is read through toolkit getters looked up by name at
 * run time. The arithmetic is a separate function on plain values, so it needs no print job. A
 * missing context, setup or getter gives a zero offset.
 */
#include "app/ui/reports/gtk_page_origin.h"

#include <dlfcn.h>

#include <wx/cmndata.h>
#include <wx/gtk/print.h>

namespace qz::Tavrin {
namespace {

// The GTK development headers are not installed: the few functions needed
// are found in the toolkit the program already runs on.
using PageSetupOf = void* (*)(GtkPrintContext*);
using OrientationOf = int (*)(void*);
using MarginOf = double (*)(void*, int unit);
constexpr int pointUnit = 1;  // GTK_UNIT_POINTS

template <class Function>
Function gtkFunction(const char* name) {
    // The cast is unchecked: Function must match the C signature of the named symbol. A name not
    // found gives null, which the caller tests before any call.
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace

wxPoint2DDouble pageOriginOffset(SheetOrientation orientation, const SheetMargins& margins) {
    // Where GTK moved the origin, as its translation into the margins does.
    wxPoint2DDouble moved(margins.left, margins.top);
    switch (orientation) {
        // With top 10, bottom 20, left 30, right 40: (20, 30) less (30, 10) is (-10, 20).
        case SheetOrientation::landscape:
            moved = {margins.bottom, margins.left};
            break;
        case SheetOrientation::reversePortrait:
            moved = {margins.right, margins.bottom};
            break;
        case SheetOrientation::reverseLandscape:
            moved = {margins.top, margins.right};
            break;
        // Portrait, or a number outside the enum, gives zero.
        default:
            break;
    }
    return moved - wxPoint2DDouble(margins.left, margins.top);
}

wxPoint2DDouble gtkPageOriginOffset(wxPrintData& data) {
    auto* native = dynamic_cast<wxGtkPrintNativeData*>(data.GetNativeData());
    GtkPrintContext* context = native ? native->GetPrintContext() : nullptr;
    const auto pageSetupOf = gtkFunction<PageSetupOf>("gtk_print_context_get_page_setup");
    const auto orientationOf = gtkFunction<OrientationOf>("gtk_page_setup_get_orientation");
    // In the order of SheetMargins' fields, as the results are passed on by index.
    const MarginOf margins[] = {gtkFunction<MarginOf>("gtk_page_setup_get_top_margin"),
                                gtkFunction<MarginOf>("gtk_page_setup_get_bottom_margin"),
                                gtkFunction<MarginOf>("gtk_page_setup_get_left_margin"),
                                gtkFunction<MarginOf>("gtk_page_setup_get_right_margin")};
    if (!context || !pageSetupOf || !orientationOf) return {0, 0};
    for (const MarginOf margin : margins)
        if (!margin) return {0, 0};
    void* setup = pageSetupOf(context);
    if (!setup) return {0, 0};
    const SheetMargins sheet{margins[0](setup, pointUnit), margins[1](setup, pointUnit),
                             margins[2](setup, pointUnit), margins[3](setup, pointUnit)};
    return pageOriginOffset(static_cast<SheetOrientation>(orientationOf(setup)), sheet);
}

}  // namespace qz::Tavrin
