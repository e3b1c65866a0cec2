#include "wx/number_spin_ctrl.h"

#include <gtk/gtk.h>

#include "domains/number_text.h"

namespace qz::wx {

wxSpinCtrl::GTKInputResult NumberSpinCtrl::GTKInput(double* value) const {
    // A text the program set in place of a number is the toolkit's to read.
    const GTKInputResult toolkit = wxSpinCtrl::GTKInput(value);
    if (toolkit != GTKInput_Default) return toolkit;
    const auto typed = domains::number_text::parseDouble(GetTextValue().ToStdWstring());
    const bool taken =
        typed && (outOfRange_ == OutOfRange::clamped || (*typed >= GetMin() && *typed <= GetMax()));
    // The value kept is shown again: GTK writes the text anew even when the value stays.
    *value = taken ? *typed : gtk_spin_button_get_value(GTK_SPIN_BUTTON(m_widget));
    return GTKInput_Converted;
}

}  // namespace qz::wx
