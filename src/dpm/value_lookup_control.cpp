/*
 * Shows a lookup field's text and lets a button replace the record behind it. A click reads the
 * current record, hands it to the field's editor and writes it back only when the editor reports a
 * choice. Both the click and the panel's update-UI event end in showKept, which reads the text
 * from the object again.
 */
#include "dpm/value_lookup_control.h"

#include <wx/sizer.h>

namespace qz::dpm {

LookupControl::LookupControl(std::shared_ptr<ISingleDataSource> source,
                             std::shared_ptr<ILookupDataField> field, wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
              wxS("panel")),
      source_(std::move(source)),
      field_(std::move(field)) {
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    text_ = new wxTextCtrl(this, wxID_ANY, wxString(field_->getValue(source_->getObject())),
                           wxDefaultPosition, wxSize(140, -1), wxTE_READONLY, wxDefaultValidator,
                           wxS("text"));
    button_ = new wxButton(this, wxID_ANY, wxS("..."), wxDefaultPosition, wxSize(22, 22), wxBU_EXACTFIT,
                           wxDefaultValidator, wxS("button"));
    sizer->Add(text_, 1, wxEXPAND);
    sizer->Add(button_, 0, wxEXPAND);
    SetSizer(sizer);
    Fit();
    Bind(wxEVT_BUTTON, &LookupControl::onButton, this, button_->GetId());
    // The children's update events pass by the panel too: answer its own.
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& event) {
            event.Skip();
            showKept();
        },
        GetId());
}

void LookupControl::onButton(wxCommandEvent&) {
    // Fetched once, so the chosen record goes into the same object the chooser started from; that
    // object must stay alive while the chooser is open.
    void* object = source_->getObject();
    LookupValue value = field_->getLookupValue(object);
    if (field_->getEditor() && field_->getEditor()->chooseValue(value))
        field_->setLookupValue(object, value);
    showKept();
}

void LookupControl::showKept() {
    const wxString kept(field_->getValue(source_->getObject()));
    // ChangeValue, unlike SetValue, sends no text event.
    if (text_->GetValue() != kept) text_->ChangeValue(kept);
}

}  // namespace qz::dpm
