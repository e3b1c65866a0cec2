#pragma once
// The dialog of the delimited text import: the text read-only, the kind of
// each column, the separators, the scale of the sizes, the default material
// and the default rotation. Its choices are kept in the settings when it is
// destroyed, after Import and after Cancel alike; a kind of column still in
// the grid's open editor when it ends (by any button, Escape or the close
// box) counts as chosen.
#include <functional>
#include <memory>
#include <string>

#include "app/core/imports/material_lookup.h"
#include "app/core/imports/text_import_choices.h"
#include "app/ui/context/part_imports.h"
#include "dpm/vector_data_source.h"
#include "wx/dialog_base.h"

class wxCheckBox;
class wxCheckListBox;
class wxTextCtrl;

namespace qz::dpm {
class DataGrid;
class ILookupDataFieldEditor;
class LookupControl;
class ISingleDataSource;
}  // namespace qz::dpm

namespace qz::Tavrin {

class TextImportDialog : public wx::Dialog {
public:
    // chooseMaterial: the chooser of the default material, made when the
    // user asks for it; without one the field cannot be changed. lookup:
    // finds the material of a line's code; without one no code is found.
    explicit TextImportDialog(const std::wstring& text, MaterialChooserMaker chooseMaterial = {},
                              MaterialLookup lookup = {});
    ~TextImportDialog() override;

    // Reads the controls, an open cell editor included, before the grid drops it.
    void EndModal(int code) override;

    // Appends a part per non-empty line of the text to the order's parts;
    // returns how many.
    std::size_t importInto(pvn::Order& order) { return importInto(order, lookup_); }
    std::size_t importInto(pvn::Order& order, const MaterialLookup& lookup);

    // What the controls hold now.
    TextImportChoices& choices();

    wxTextCtrl* preview() const { return preview_; }
    dpm::DataGrid* columnGrid() const { return grid_; }
    wxCheckListBox* separatorList() const { return separatorList_; }
    wxTextCtrl* scaleControl() const { return scaleControl_; }
    dpm::LookupControl* materialControl() const { return materialControl_; }
    wxCheckBox* rotationCheck() const { return rotationCheck_; }

private:
    void createControls(const std::wstring& text);
    void readControls();
    void onUpdateUI(wxUpdateUIEvent& event);

    std::wstring text_;
    MaterialChooserMaker chooseMaterial_;
    MaterialLookup lookup_;
    TextImportChoices choices_;
    std::shared_ptr<dpm::ISingleDataSource> choicesSource_;
    dpm::VectorDataSource<ImportedColumn> columnSource_;
    wxTextCtrl* preview_ = nullptr;
    dpm::DataGrid* grid_ = nullptr;
    wxCheckListBox* separatorList_ = nullptr;
    wxTextCtrl* scaleControl_ = nullptr;
    dpm::LookupControl* materialControl_ = nullptr;
    wxCheckBox* rotationCheck_ = nullptr;
};

}  // namespace qz::Tavrin
