#pragma once
// The options dialog: the optimisation parameters, the saving of offcuts,
// how cut maps are drawn and the unit formats, on four notebook pages. It
// edits a copy of the settings (OptionsValues), the offcut and unit values
// through the kit's data-bound value controls; save writes them into the
// settings registry, which the caller does only after OK.
#include <map>
#include <memory>
#include <string>

#include "app/core/shell/options_values.h"
#include "wx/dialog_base.h"

class wxCheckBox;
class wxNotebook;
class wxPanel;
class wxSlider;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;
class wxToolBar;

namespace qz::dpm {
class IBoolDataField;
class IDoubleDataField;
class IIntDataField;
class IStringDataField;
class ISingleDataSource;
}

namespace qz::Tavrin {

class OptionsDialog : public wx::Dialog {
public:
    enum : int { labelsFontButton = 4097, dimensionsFontButton, partsColourButton, sheetsColourButton };

    explicit OptionsDialog(const OptionsValues& values);
    ~OptionsDialog() override;

    // What the controls hold now (the value controls flushed first).
    OptionsValues values();
    // Writes every key into registry.
    void save(tools::PropertyRegistry& registry);

    wxNotebook* notebook() const { return notebook_; }
    wxSlider* powerSlider() const { return powerSlider_; }
    wxSlider* patternCostSlider() const { return patternCostSlider_; }
    wxCheckBox* fastAlgorithmCheck() const { return fastAlgorithmCheck_; }
    wxStaticText* labelsFontSample() const { return labelsFontSample_; }
    wxStaticText* partsColorSample() const { return partsColorSample_; }
    // The value control of a bound value: "saveOffcuts", "minWidth",
    // "minHeight", "linearName", "linearScale", "linearPrecision", ...
    wxWindow* valueControl(const std::wstring& name) const;
    wxTextCtrl* textControl(const std::wstring& name) const;
    wxSpinCtrl* spinControl(const std::wstring& name) const;
    wxCheckBox* checkControl(const std::wstring& name) const;

private:
    void createControls();
    wxPanel* createAlgorithmPage();
    wxPanel* createOffcutPage();
    wxPanel* createViewPage();
    wxPanel* createUnitsPage();
    wxWindow* bindDouble(wxWindow* parent, const std::wstring& name,
                         std::shared_ptr<dpm::IDoubleDataField> field);
    wxWindow* bindString(wxWindow* parent, const std::wstring& name,
                         std::shared_ptr<dpm::IStringDataField> field, int width);
    wxWindow* bindInt(wxWindow* parent, const std::wstring& name,
                      std::shared_ptr<dpm::IIntDataField> field);
    wxWindow* bindBool(wxWindow* parent, const std::wstring& name,
                       std::shared_ptr<dpm::IBoolDataField> field);
    wxWindow* keep(const std::wstring& name, wxWindow* control);
    void onChooseLabelsFont(wxCommandEvent& event);
    void onChooseDimensionsFont(wxCommandEvent& event);
    void onChoosePartsColour(wxCommandEvent& event);
    void onChooseSheetsColour(wxCommandEvent& event);
    void chooseFont(wxStaticText* sample, FontSetting& setting);
    void chooseColour(wxStaticText* sample);

    OptionsValues values_;
    // The one row the value controls edit: values_.
    std::shared_ptr<dpm::ISingleDataSource> dataSource_;
    std::map<std::wstring, wxWindow*> valueControls_;
    wxToolBar* headerBar_ = nullptr;
    wxNotebook* notebook_ = nullptr;
    wxSlider* powerSlider_ = nullptr;
    wxSlider* patternCostSlider_ = nullptr;
    wxCheckBox* fastAlgorithmCheck_ = nullptr;
    wxStaticText* labelsFontSample_ = nullptr;
    wxStaticText* dimensionsFontSample_ = nullptr;
    wxStaticText* partsColorSample_ = nullptr;
    wxStaticText* sheetsColorSample_ = nullptr;
    wxCheckBox* showPartNameCheck_ = nullptr;
    wxCheckBox* showPartLabelCheck_ = nullptr;
    wxCheckBox* showPartDimensionsCheck_ = nullptr;
    wxCheckBox* showSheetDimensionsCheck_ = nullptr;
    wxCheckBox* windowAutoscaleCheck_ = nullptr;
    wxCheckBox* reportAutoscaleCheck_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};

// Shows the dialog over the process-wide settings; OK saves them into the
// registry (the file is written at exit). True after OK.
bool runOptionsDialog();

}  // namespace qz::Tavrin
