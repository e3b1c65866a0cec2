#pragma once
// A spin box that takes only a number from its text. GTK refuses letters
// as they are typed, but read the text that was left with strtod: a box
// emptied, or holding only a sign, became 0 (or the range's lower bound)
// when left. Here a text that is no number is ignored, as in the program's
// other number boxes: the box keeps its value and shows it again. A number
// beyond the range is clamped to it by GTK, as before, unless the box is
// made to ignore it like a text that is no number (a count whose rules
// refuse such a number rather than take the bound). The arrows and the
// Up and Down keys stay within the range either way. A paste takes its
// first line, as in every one-line box.
#include <wx/spinctrl.h>

#include "wx/one_line_paste.h"

namespace qz::wx {

class NumberSpinCtrl : public wxSpinCtrl {
public:
    // What a typed number beyond the range gives when the box is left.
    enum class OutOfRange { clamped, ignored };

    NumberSpinCtrl(wxWindow* parent, wxWindowID id, const wxSize& size, int min, int max, int initial,
                   OutOfRange outOfRange = OutOfRange::clamped)
        : wxSpinCtrl(parent, id, wxEmptyString, wxDefaultPosition, size, wxSP_ARROW_KEYS, min, max,
                     initial),
          outOfRange_(outOfRange) {
        takeFirstLineOfPastes(this);  // a number copied from a spreadsheet's cell
    }

    // GTK asks this for the number its text stands for (the spin button's
    // "input"), whenever the box is left, spun or read.
    GTKInputResult GTKInput(double* value) const override;

private:
    OutOfRange outOfRange_;
};

}  // namespace qz::wx
