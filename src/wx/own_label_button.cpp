#include "wx/own_label_button.h"

#include <wx/button.h>

namespace qz::wx {

// The toolkit looks at the button's id only when the label is set: under
// no standard id it is a plain label, and the id given after keeps it.
wxButton* newOwnLabelButton(wxWindow* parent, wxWindowID id, const wxString& label) {
    auto* button = new wxButton(parent, wxID_ANY, label);
    button->SetId(id);
    return button;
}

void setOwnLabel(wxButton& button, const wxString& label) {
    const wxWindowID id = button.GetId();
    button.SetId(wxID_ANY);
    button.SetLabel(label);
    button.SetId(id);
}

}  // namespace qz::wx
