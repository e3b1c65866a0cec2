#pragma once
// The options dialog: the optimisation parameters, the saving of offcuts,
// how cut maps are drawn and the unit formats, on four notebook pages. It
// edits a copy of the settings (OptionsValues); save writes them into the
// settings registry, which the caller does only after OK.
#include <memory>
#include <vector>

#include "app/shell/options_values.h"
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
class IDataField;
}

namespace qz::Tavrin {

class OptionsDialog : public wx::Dialog {
public:
    enum : int { labelsFontButton = 4097, dimensionsFontButton, partsColourButton, sheetsColourButton };

    explicit OptionsDialog(const OptionsValues& values);
    ~OptionsDialog() override;

    // What the controls hold now (typed texts taken through their fields).
    OptionsValues values();
    // Writes every key into registry.
    void save(tools::PropertyRegistry& registry);

    wxNotebook* notebook() const { return notebook_; }
    wxSlider* powerSlider() const { return powerSlider_; }
    wxSlider* patternCostSlider() const { return patternCostSlider_; }
    wxCheckBox* fastAlgorithmCheck() const { return fastAlgorithmCheck_; }
    wxStaticText* labelsFontSample() const { return labelsFontSample_; }
    wxStaticText* partsColorSample() const { return partsColorSample_; }
    // The text control of a bound value: "minWidth", "minHeight", "linearScale", ...
    wxTextCtrl* textControl(const std::wstring& name) const;

private:
    struct TextBinding {
        std::wstring name;
        wxTextCtrl* control;
        std::shared_ptr<dpm::IDataField> field;
    };

    void createControls();
    wxPanel* createAlgorithmPage();
    wxPanel* createOffcutPage();
    wxPanel* createViewPage();
    wxPanel* createUnitsPage();
    wxTextCtrl* bindText(wxWindow* parent, const std::wstring& name,
                         std::shared_ptr<dpm::IDataField> field, int width);
    // Stores the control's text through its field and shows what was kept.
    void writeText(TextBinding& binding);
    void onTextFocusLost(wxFocusEvent& event);
    void onChooseLabelsFont(wxCommandEvent& event);
    void onChooseDimensionsFont(wxCommandEvent& event);
    void onChoosePartsColour(wxCommandEvent& event);
    void onChooseSheetsColour(wxCommandEvent& event);
    void chooseFont(wxStaticText* sample);
    void chooseColour(wxStaticText* sample);

    OptionsValues values_;
    std::vector<TextBinding> texts_;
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
    wxCheckBox* saveOffcutsCheck_ = nullptr;
    wxSpinCtrl* linearPrecision_ = nullptr;
    wxSpinCtrl* lengthPrecision_ = nullptr;
    wxSpinCtrl* areaPrecision_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};

// Shows the dialog over the process-wide settings; OK saves them into the
// registry (the file is written at exit). True after OK.
bool runOptionsDialog();

}  // namespace qz::Tavrin
