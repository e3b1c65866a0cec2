#pragma once
// Value controls that write at once: a check box for a bool field, a
// drop-down list for an enumeration field. After writing they show what the
// object kept, so a refused change flips back.
#include <memory>

#include <wx/checkbox.h>
#include <wx/choice.h>

#include "dpm/data_field_types.h"
#include "dpm/value_control.h"

namespace qz::dpm {

// Labelled with the field's name; follows the object at idle time.
class BoolControl : public wxCheckBox, public IValueControl {
public:
    BoolControl(std::shared_ptr<ISingleDataSource> source, std::shared_ptr<IBoolDataField> field,
                wxWindow* parent, wxWindowID id = wxID_ANY);

    // The box writes when clicked: nothing is pending.
    void flush() override {}

private:
    void onClicked(wxCommandEvent& event);
    void showKept();

    std::shared_ptr<ISingleDataSource> source_;
    std::shared_ptr<IBoolDataField> field_;
};

// The field's choices, split at ",", with the object's index selected.
class EnumControl : public wxChoice, public IValueControl {
public:
    EnumControl(std::shared_ptr<ISingleDataSource> source, std::shared_ptr<IEnumDataField> field,
                wxWindow* parent, wxWindowID id = wxID_ANY);

    void flush() override;

private:
    void onKillFocus(wxFocusEvent& event);
    void showKept();

    std::shared_ptr<ISingleDataSource> source_;
    std::shared_ptr<IEnumDataField> field_;
    std::unique_ptr<detail::FlushOnDialogOk> okFlush_;
};

// The choices of a choice text: split at ",", empty items included.
wxArrayString splitChoices(const std::wstring& choices);

}  // namespace qz::dpm
