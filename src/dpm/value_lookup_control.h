#pragma once
// A read-only text with a "..." button bound to a lookup field: the button
// opens the field's chooser, and the text shows the display text of the
// record the object holds, after a choice and after a cancel alike.
#include <memory>

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include "dpm/data_field_types.h"
#include "dpm/value_control.h"

namespace qz::dpm {

class LookupControl : public wxPanel, public IValueControl {
public:
    LookupControl(std::shared_ptr<ISingleDataSource> source,
                  std::shared_ptr<ILookupDataField> field, wxWindow* parent);

    // A choice is written when it is made: nothing is pending.
    void flush() override {}

    wxTextCtrl* text() const { return text_; }
    wxButton* button() const { return button_; }

private:
    void onButton(wxCommandEvent& event);
    void showKept();

    std::shared_ptr<ISingleDataSource> source_;
    std::shared_ptr<ILookupDataField> field_;
    wxTextCtrl* text_;
    wxButton* button_;
};

}  // namespace qz::dpm
