#pragma once
// A spin box that takes only a number from its text. GTK refuses letters
// as they are typed, but read the text that was left with strtod: a box
// emptied, or holding only a sign, became 0 (or the range's lower bound)
// when left. Here a text that is no number is ignored, as in the program's
// other number boxes: the box keeps its value and shows it again. A number
// is taken and clamped to the range by GTK, as before.
#include <wx/spinctrl.h>

namespace qz::wx {

class NumberSpinCtrl : public wxSpinCtrl {
public:
    NumberSpinCtrl(wxWindow* parent, wxWindowID id, const wxSize& size, int min, int max, int initial)
        : wxSpinCtrl(parent, id, wxEmptyString, wxDefaultPosition, size, wxSP_ARROW_KEYS, min, max,
                     initial) {}

    // GTK asks this for the number its text stands for (the spin button's
    // "input"), whenever the box is left, spun or read.
    GTKInputResult GTKInput(double* value) const override;
};

}  // namespace qz::wx
