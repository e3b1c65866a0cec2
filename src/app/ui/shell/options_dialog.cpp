/*
 * Edits a private copy of the settings. The constructor copies the values and wraps their address
 * in a data source; the bound value controls write into the copy through it, while sliders, plain
 * check boxes and colour samples hold their own state until values() collects it. Chosen fonts go
 * straight into the copy. save() therefore goes through values(), and runOptionsDialog calls it
 * after OK but before the dialog is destroyed, since the controls must still exist.
 */
#include "app/ui/shell/options_dialog.h"

#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/fontdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "app/ui/shell/font_codes.h"
#include "app/ui/shell/ok_cancel_sizer.h"
#include "domains/unit_formats.h"
#include "dpm/single_data_source.h"
#include "dpm/value_choice_controls.h"
#include "dpm/value_int_control.h"
#include "dpm/value_text_controls.h"
#include "tools/property_registry.h"
#include "tools/translation.h"

namespace qz::Tavrin {

// The ids are those of the "..." buttons made in createViewPage; a click is a command event, which
// climbs from the button through page and notebook to this dialog.
wxBEGIN_EVENT_TABLE(OptionsDialog, wx::Dialog)
    EVT_BUTTON(OptionsDialog::labelsFontButton, OptionsDialog::onChooseLabelsFont)
    EVT_BUTTON(OptionsDialog::dimensionsFontButton, OptionsDialog::onChooseDimensionsFont)
    EVT_BUTTON(OptionsDialog::partsColourButton, OptionsDialog::onChoosePartsColour)
    EVT_BUTTON(OptionsDialog::sheetsColourButton, OptionsDialog::onChooseSheetsColour)
wxEND_EVENT_TABLE()

OptionsDialog::OptionsDialog(const OptionsValues& values)
    : wx::Dialog(tools::translate(L"Изменение настроек")),
      values_(values),
      dataSource_(std::make_shared<dpm::PersistentSingleDataSource>(&values_)) {
    // Needs values_ and dataSource_ in place: the page builders read starting values from the
    // first and bind controls to the second.
    createControls();
    // The bound controls show their values at once, not at the first idle time.
    UpdateWindowUI(wxUPDATE_UI_RECURSE);
    // Fits the dialog to the sizer set in createControls and makes that its smallest size;
    // centring comes last because it needs the final size.
    GetSizer()->SetSizeHints(this);
    Layout();
    CentreOnScreen(wxBOTH);
}

OptionsDialog::~OptionsDialog() = default;

void OptionsDialog::createControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    headerBar_ = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxTB_FLAT | wxTB_HORIZONTAL | wxTB_NODIVIDER, wxS("toolbar"));
    headerBar_->SetToolBitmapSize(wxSize(24, 24));
    auto* caption = new wxStaticText(headerBar_, wxID_ANY, tools::translate(L" Основные настройки "));
    caption->SetFont(wxFont(wxFontInfo(11).Family(wxFONTFAMILY_SWISS).Bold()));
    // One line: the toolbar gives a control the size it has when added.
    const wxSize captionSize = caption->GetTextExtent(caption->GetLabel()) + wxSize(12, 4);
    caption->SetMinSize(captionSize);
    caption->SetSize(captionSize);
    headerBar_->AddControl(caption);
    headerBar_->AddSeparator();
    // Must follow the last added item, or the toolbar does not lay it out.
    headerBar_->Realize();
    sizer->Add(headerBar_, 0, wxGROW | wxLEFT | wxRIGHT | wxTOP, 2);

    // Made before its pages, because each page builder makes its panel a child of notebook_.
    notebook_ = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxS("notebook"));
    notebook_->AddPage(createAlgorithmPage(), tools::translate(L"Алгоритм"));
    notebook_->AddPage(createOffcutPage(), tools::translate(L"Деловой отход"));
    notebook_->AddPage(createViewPage(), tools::translate(L"Отображение"));
    notebook_->AddPage(createUnitsPage(), tools::translate(L"Единицы измерения"));
    notebook_->SetMinSize(wxSize(620, -1));  // every tab in sight
    auto* notebookRow = new wxBoxSizer(wxHORIZONTAL);
    notebookRow->Add(notebook_, 1, wxGROW);
    // Proportion 1 gives the notebook the spare height; the header and the button row keep theirs.
    sizer->Add(notebookRow, 1, wxGROW | wxLEFT | wxRIGHT, 8);

    createOkCancelSizer(sizer, this);
    SetSizer(sizer);
}

// Files a control under its name for valueControl and passes it through, so that a bind call can
// stand inside a sizer's Add. The map owns nothing: the control belongs to its parent window. A
// repeated name would replace the earlier entry.
wxWindow* OptionsDialog::keep(const std::wstring& name, wxWindow* control) {
    valueControls_[name] = control;
    return control;
}

wxWindow* OptionsDialog::bindDouble(wxWindow* parent, const std::wstring& name,
                                    std::shared_ptr<dpm::IDoubleDataField> field) {
    return keep(name, new dpm::DoubleControl(dataSource_, std::move(field), parent));
}

wxWindow* OptionsDialog::bindString(wxWindow* parent, const std::wstring& name,
                                    std::shared_ptr<dpm::IStringDataField> field, int width) {
    auto* control = new dpm::StringControl(dataSource_, std::move(field), parent);
    control->SetInitialSize(wxSize(width, -1));  // a unit's name is short, its domain is not
    return keep(name, control);
}

wxWindow* OptionsDialog::bindInt(wxWindow* parent, const std::wstring& name,
                                 std::shared_ptr<dpm::IIntDataField> field) {
    return keep(name, new dpm::IntControl(dataSource_, std::move(field), parent));
}

wxWindow* OptionsDialog::bindBool(wxWindow* parent, const std::wstring& name,
                                  std::shared_ptr<dpm::IBoolDataField> field) {
    return keep(name, new dpm::BoolControl(dataSource_, std::move(field), parent));
}

wxWindow* OptionsDialog::valueControl(const std::wstring& name) const {
    const auto found = valueControls_.find(name);
    return found == valueControls_.end() ? nullptr : found->second;
}

// Null both for an unknown name and for a control of another kind, as a dynamic_cast of null gives
// null.
wxTextCtrl* OptionsDialog::textControl(const std::wstring& name) const {
    return dynamic_cast<wxTextCtrl*>(valueControl(name));
}

wxSpinCtrl* OptionsDialog::spinControl(const std::wstring& name) const {
    return dynamic_cast<wxSpinCtrl*>(valueControl(name));
}

wxCheckBox* OptionsDialog::checkControl(const std::wstring& name) const {
    return dynamic_cast<wxCheckBox*>(valueControl(name));
}

OptionsValues OptionsDialog::values() {
    // Enter on OK can end the dialog before the focused control saw its focus loss.
    dpm::flushValueControls(this);
    // The flush has brought the bound values into values_; the plain controls are read from here
    // on. Fonts need no line, since chooseFont has stored them already.
    values_.setPower(powerSlider_->GetValue());
    values_.setPatternCost(patternCostSlider_->GetValue());
    values_.fastAlgorithm = fastAlgorithmCheck_->GetValue();
    values_.showPartName = showPartNameCheck_->GetValue();
    values_.showPartLabel = showPartLabelCheck_->GetValue();
    values_.showPartDimensions = showPartDimensionsCheck_->GetValue();
    values_.showSheetDimensions = showSheetDimensionsCheck_->GetValue();
    values_.windowAutoscale = windowAutoscaleCheck_->GetValue();
    values_.reportAutoscale = reportAutoscaleCheck_->GetValue();
    // Until this point a chosen colour is kept only as the background of its sample.
    values_.partsColour = settingOf(partsColorSample_->GetBackgroundColour());
    values_.sheetsColour = settingOf(sheetsColorSample_->GetBackgroundColour());
    return values_;
}

void OptionsDialog::save(tools::PropertyRegistry& registry) { values().save(registry); }

void OptionsDialog::onChooseLabelsFont(wxCommandEvent&) {
    chooseFont(labelsFontSample_, values_.labelsFont);
}
void OptionsDialog::onChooseDimensionsFont(wxCommandEvent&) {
    chooseFont(dimensionsFontSample_, values_.dimensionsFont);
}
void OptionsDialog::onChoosePartsColour(wxCommandEvent&) { chooseColour(partsColorSample_); }
void OptionsDialog::onChooseSheetsColour(wxCommandEvent&) { chooseColour(sheetsColorSample_); }

// The setting changes only when a font is chosen: the sample shows the face
// that stands in for one not installed, which must not replace the setting.
void OptionsDialog::chooseFont(wxStaticText* sample, FontSetting& setting) {
    wxFontData data;
    data.SetInitialFont(sample->GetFont());
    wxFontDialog dialog(this, data);
    if (dialog.ShowModal() != wxID_OK) return;
    setting = settingOf(dialog.GetFontData().GetChosenFont());
    // Built from the stored setting, not from the chosen font, so that the sample shows what the
    // setting gives back.
    sample->SetFont(fontOf(setting));
    sample->Refresh();
}

void OptionsDialog::chooseColour(wxStaticText* sample) {
    wxColourData data;
    data.SetChooseFull(true);
    data.SetColour(sample->GetBackgroundColour());
    wxColourDialog dialog(this, &data);
    if (dialog.ShowModal() != wxID_OK) return;
    sample->SetBackgroundColour(dialog.GetColourData().GetColour());
    // A new background colour does not show until the window is redrawn.
    sample->Refresh();
}

bool runOptionsDialog() {
    auto& registry = tools::PropertyRegistry::instance();
    auto* dialog = new OptionsDialog(OptionsValues::load(registry, domains::LinearUnits::instance(),
                                                         domains::DisplayUnits::instance()));
    const bool accepted = dialog->ShowModal() == wxID_OK;
    // ShowModal has only hidden the dialog, so its controls can still be read here. After Cancel
    // the edited copy goes with the dialog and nothing is saved.
    if (accepted) dialog->save(registry);
    dialog->Destroy();
    return accepted;
}

}  // namespace qz::Tavrin
