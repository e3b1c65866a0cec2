/*
 * Shows a delimited text with the controls that decide how it is split, and turns the result into
 * parts of an order. The choices live in one record, choices_, loaded from the settings registry
 * when the dialog is made; the value controls edit it through a data source that points at it,
 * while the ticks and an open cell editor reach it when readControls runs. So readControls comes
 * before each use of the choices: on ending the dialog, on handing them out, on importing and on
 * saving them in the destructor.
 */
#include "app/ui/imports/text_import_dialog.h"

#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/ui/shell/ok_cancel_sizer.h"
#include "domains/floating_point_domain.h"
#include "dpm/data_grid.h"
#include "dpm/property_data_fields.h"
#include "dpm/value_lookup_control.h"
#include "dpm/value_text_controls.h"
#include "pvn/catalogue.h"
#include "tools/property_registry.h"
#include "tools/translation.h"

namespace qz::Tavrin {
namespace {

using tools::translate;

// Opens the chooser that the maker supplies only when the user asks for it.
class DeferredMaterialChooser : public dpm::ILookupDataFieldEditor {
public:
    explicit DeferredMaterialChooser(MaterialChooserMaker make) : make_(std::move(make)) {}
    bool chooseValue(dpm::LookupValue& value) override {
        // The chooser is made anew for each request and dropped on return. An empty maker and a
        // maker that returns null both end as "nothing chosen".
        const auto chooser = make_ ? make_() : nullptr;
        return chooser && chooser->chooseValue(value);
    }

private:
    MaterialChooserMaker make_;
};

// Joins the column kinds into the single string that the enumeration field takes. The comma goes
// before every name but the first, so names A, B and C give "A,B,C" and an empty list gives an
// empty string.
std::wstring joinedChoices() {
    std::wstring joined;
    for (const auto& choice : importedColumnChoices())
        joined += (joined.empty() ? L"" : L",") + choice;
    return joined;
}

wxStaticText* label(wxWindow* parent, const std::wstring& text) {
    return new wxStaticText(parent, wxID_ANY, text + L":");
}

}  // namespace

// choices_ is declared before the two sources and so is loaded before them: choicesSource_ keeps
// its address and columnSource_ is built from its columns. Keep that order in the class. An empty
// lookup is replaced by a function that finds nothing, so the import can call lookup_ without
// testing it.
TextImportDialog::TextImportDialog(const std::wstring& text, MaterialChooserMaker chooseMaterial,
                                   MaterialLookup lookup)
    : wx::Dialog(translate(L"Импорт из текста с разделителями...")),
      text_(text),
      chooseMaterial_(std::move(chooseMaterial)),
      lookup_(lookup ? std::move(lookup) : [](const std::wstring&) -> std::shared_ptr<pvn::Material> {
          return nullptr;
      }),
      choices_(TextImportChoices::load(tools::PropertyRegistry::instance())),
      choicesSource_(std::make_shared<dpm::PersistentSingleDataSource>(&choices_)),
      columnSource_(choices_.columns) {
    // The column is added before createControls, since the grid is made there over this source.
    columnSource_.columns.push_back(
        std::make_shared<dpm::EnumPropertyDataField<ImportedColumn, ImportedColumn::Type>>(
            translate(L"Содержимое колонки"), joinedChoices(), &ImportedColumn::getType,
            &ImportedColumn::setType));
    createControls(text);
    Bind(wxEVT_UPDATE_UI, &TextImportDialog::onUpdateUI, this);
    // Works on the sizer that createControls has set: it fits the dialog to its contents and makes
    // that size the smallest allowed.
    GetSizer()->SetSizeHints(this);
    Layout();
    CentreOnScreen(wxBOTH);
}

TextImportDialog::~TextImportDialog() {
    // Covers a dialog destroyed without EndModal too, and has to run while the controls still
    // exist.
    readControls();
    choices_.save(tools::PropertyRegistry::instance());
    // The grid and the value controls read the members below: they go first.
    DestroyChildren();
}

void TextImportDialog::EndModal(int code) {
    readControls();
    wx::Dialog::EndModal(code);
}

// Stacks three rows: the text, the columns beside the separators, and the single values. Only the
// text has a stretch factor in the vertical sizer, so it alone takes the extra height when the
// dialog grows.
void TextImportDialog::createControls(const std::wstring& text) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    // Without wrapping, one line of the text stays one line on the screen and its columns can be
    // compared with the lines around it.
    preview_ = new wxTextCtrl(this, wxID_ANY, text, wxDefaultPosition, wxSize(400, 150),
                              wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL | wxTE_DONTWRAP,
                              wxDefaultValidator, wxS("preview"));
    sizer->Add(preview_, 1, wxGROW | wxLEFT | wxRIGHT | wxTOP, 8);

    auto* columnsRow = new wxBoxSizer(wxHORIZONTAL);
    auto* columnsBox = new wxStaticBoxSizer(wxVERTICAL, this, translate(L"Колонки"));
    grid_ = new dpm::DataGrid(columnsBox->GetStaticBox(), columnSource_);
    grid_->AutoSize();
    columnsBox->Add(grid_, 1, wxGROW);
    columnsRow->Add(columnsBox, 1, wxGROW);
    auto* separatorsBox = new wxStaticBoxSizer(wxVERTICAL, this, translate(L"Разделители"));
    wxArrayString separatorNames;
    // A name's position here is its index in choices_.separators, and the loops below, in
    // readControls and in onUpdateUI rely on it. Adding or moving a name means changing the
    // separators and separatorCount with it.
    for (const wchar_t* name : {L"Табуляция", L"Пробел", L"Запятая", L"Точка с запятой"})
        separatorNames.Add(translate(name));
    separatorList_ =
        new wxCheckListBox(separatorsBox->GetStaticBox(), wxID_ANY, wxDefaultPosition,
                           wxDefaultSize, separatorNames, 0, wxDefaultValidator, wxS("separators"));
    for (int i = 0; i < TextImportChoices::separatorCount; ++i)
        separatorList_->Check(static_cast<unsigned>(i), choices_.separators[i]);
    separatorsBox->Add(separatorList_, 1, wxGROW);
    columnsRow->Add(separatorsBox, 0, wxGROW | wxLEFT, 8);
    sizer->Add(columnsRow, 0, wxGROW | wxLEFT | wxRIGHT | wxTOP, 8);

    auto* valuesRow = new wxBoxSizer(wxHORIZONTAL);
    const std::wstring scaleName = translate(L"Масштаб");
    auto scaleField = std::make_shared<dpm::DoublePropertyDataField<TextImportChoices>>(
        scaleName, domains::FloatingPointDomain(3, L"", 0.001, 0.001, 1000, 1),
        &TextImportChoices::getScale, &TextImportChoices::setScale);
    auto* scaleControl = new dpm::DoubleControl(choicesSource_, scaleField, this);
    scaleControl->showKept();
    scaleControl_ = scaleControl;
    valuesRow->Add(label(this, scaleName), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    valuesRow->Add(scaleControl_, 0, wxALIGN_CENTER_VERTICAL);
    const std::wstring materialName = translate(L"Материал");
    // The field shows the material's name but stores the material itself in the choices. The maker
    // is wrapped, so no chooser is made while the dialog is being built.
    auto materialField =
        std::make_shared<dpm::LookupStringPropertyDataField<TextImportChoices, pvn::Material>>(
            materialName, std::make_shared<DeferredMaterialChooser>(chooseMaterial_),
            &TextImportChoices::getDefaultMaterial, &TextImportChoices::setDefaultMaterial,
            [](const pvn::Material& material) { return material.name; });
    materialControl_ = new dpm::LookupControl(choicesSource_, materialField, this);
    if (!chooseMaterial_) materialControl_->button()->Disable();
    materialControl_->SetMinSize(wxSize(240, -1));  // a board's full name in sight
    valuesRow->Add(label(this, materialName), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 8);
    valuesRow->Add(materialControl_, 1, wxALIGN_CENTER_VERTICAL);
    valuesRow->Add(new wxStaticText(this, wxID_ANY, translate(L"Поворот:")), 0,
                   wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 8);
    rotationCheck_ = new wxCheckBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                    0, wxDefaultValidator, wxS("rotation"));
    rotationCheck_->SetValue(choices_.rotableByDefault);
    valuesRow->Add(rotationCheck_, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(valuesRow, 0, wxGROW | wxLEFT | wxRIGHT | wxTOP, 8);

    createOkCancelSizer(sizer, this, translate(L"Импортировать"));
    SetSizer(sizer);
}

// Brings choices_ up to date with the controls. The cell editor's value is saved without closing
// the editor, so this may run several times while the user is still typing.
void TextImportDialog::readControls() {
    if (grid_->IsCellEditControlEnabled()) grid_->SaveEditControlValue();
    dpm::flushValueControls(this);
    for (int i = 0; i < TextImportChoices::separatorCount; ++i)
        choices_.separators[i] = separatorList_->IsChecked(static_cast<unsigned>(i));
    // Comes after the loop, which would otherwise overwrite what this call settles about the
    // separators.
    choices_.keepOneSeparator();
    choices_.rotableByDefault = rotationCheck_->GetValue();
}

// The reference is to the dialog's own record: it lives as long as the dialog, and a later read of
// the controls changes what it shows.
TextImportChoices& TextImportDialog::choices() {
    readControls();
    return choices_;
}

// The settings are taken after the controls are read, so the import uses what is on the screen.
// The lookup given here serves this run only and leaves lookup_ as it is.
std::size_t TextImportDialog::importInto(pvn::Order& order, const MaterialLookup& lookup) {
    readControls();
    return importDelimitedText(order, text_, choices_.settings(), lookup);
}

// Not skipped: a handled event is what makes the toolkit apply Enable.
void TextImportDialog::onUpdateUI(wxUpdateUIEvent& event) {
    if (event.GetEventObject() == rotationCheck_) event.Enable(choices_.rotationEnabled());
    if (event.GetEventObject() != separatorList_) return;
    // Clearing the last tick puts the tab back: with only the comma ticked, unticking it leaves
    // none, and the next update ticks the tab.
    bool any = false;
    for (int i = 0; i < TextImportChoices::separatorCount; ++i)
        any = any || separatorList_->IsChecked(static_cast<unsigned>(i));
    if (!any) separatorList_->Check(TextImportChoices::tab);
}

}  // namespace qz::Tavrin
