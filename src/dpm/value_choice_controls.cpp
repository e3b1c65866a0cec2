/*
 * Binds a check box and a drop-down list to a field of whatever object the data source returns at
 * that moment. Both write on the user's event, then read the field back and correct what they
 * show. The check box also reads back at update-UI events; the list does so after a flush, which a
 * choice, a loss of focus or a wxID_OK button sets off.
 */
#include "dpm/value_choice_controls.h"

namespace qz::dpm {

wxArrayString splitChoices(const std::wstring& choices) {
    wxArrayString items;
    if (choices.empty()) return items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = choices.find(L',', start);
        // At the last item comma is npos, and the huge count makes substr take the rest. "a,,b"
        // gives three items, the middle one empty.
        items.Add(wxString(choices.substr(start, comma - start)));
        if (comma == std::wstring::npos) break;
        start = comma + 1;
    }
    return items;
}

BoolControl::BoolControl(std::shared_ptr<ISingleDataSource> source,
                         std::shared_ptr<IBoolDataField> field, wxWindow* parent, wxWindowID id)
    : wxCheckBox(parent, id, wxString(field->getName()), wxDefaultPosition, wxDefaultSize, 0,
                 wxDefaultValidator, wxS("check")),
      source_(std::move(source)),
      field_(std::move(field)) {
    SetValue(field_->getValue(source_->getObject()));
    Bind(wxEVT_CHECKBOX, &BoolControl::onClicked, this);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        event.Skip();
        showKept();
    });
}

void BoolControl::onClicked(wxCommandEvent& event) {
    event.Skip();
    field_->setValue(source_->getObject(), GetValue());
    showKept();
}

void BoolControl::showKept() {
    const bool kept = field_->getValue(source_->getObject());
    // SetValue sends no checkbox event, so correcting the box does not write again.
    if (GetValue() != kept) SetValue(kept);
}

EnumControl::EnumControl(std::shared_ptr<ISingleDataSource> source,
                         std::shared_ptr<IEnumDataField> field, wxWindow* parent, wxWindowID id)
    : wxChoice(parent, id, wxDefaultPosition, wxDefaultSize, splitChoices(field->getChoices()), 0,
               wxDefaultValidator, wxS("choice")),
      source_(std::move(source)),
      field_(std::move(field)) {
    showKept();
    Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        event.Skip();
        flush();
    });
    Bind(wxEVT_KILL_FOCUS, &EnumControl::onKillFocus, this);
    okFlush_ = std::make_unique<detail::FlushOnDialogOk>(this, *this);
}

void EnumControl::flush() {
    if (!IsShown()) return;
    // No selection (-1) names no choice: the field ignores it.
    field_->setValue(source_->getObject(), GetSelection());
    showKept();
}

void EnumControl::onKillFocus(wxFocusEvent& event) {
    event.Skip();
    flush();
}

void EnumControl::showKept() {
    const std::int32_t kept = field_->getValue(source_->getObject());
    // An index outside the list shows as no selection: with three choices, 3 and -1 both do.
    const int shown = kept >= 0 && static_cast<unsigned>(kept) < GetCount() ? kept : wxNOT_FOUND;
    if (GetSelection() != shown) SetSelection(shown);
}

}  // namespace qz::dpm
