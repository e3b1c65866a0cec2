#pragma once
// The frame of the record dialogs: a dialog over one record whose OK first
// writes what is still typed (the focused control, every grid's open row),
// then asks the dialog whether it may end. Labels and rows are laid out
// alike in every record dialog.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "wx/dialog_base.h"

class wxBoxSizer;
class wxSizer;
class wxStaticText;

namespace qz::dpm {
class DataGrid;
class IDataField;
}  // namespace qz::dpm

namespace qz::Tavrin {

class RecordDialog : public wx::Dialog {
public:
    // Writes every control's input and every grid's open row into the record,
    // as OK does before it asks mayEnd.
    bool commitInput();
    // Asked on OK after mayEnd (the record's save): false keeps the dialog
    // open with what was typed.
    void setOkStep(std::function<bool()> step) { okStep_ = std::move(step); }

protected:
    // title: translated here.
    explicit RecordDialog(const std::wstring& title);

    // A row of labelled controls: horizontal, without stretch, stretched
    // across, 8 pixels left, right and above.
    wxBoxSizer* addRow(wxSizer* sizer);
    // The field's name and ":" (window name "message").
    wxStaticText* labelOf(const dpm::IDataField& field, wxWindow* parent = nullptr);
    // The label at the row's start or 8 pixels after what came before, the
    // control 2 pixels after it; both centred vertically.
    void addLabelled(wxBoxSizer* row, const dpm::IDataField& field, wxWindow* control,
                     int proportion = 0);
    // A grid whose open row OK stores first.
    void watchGrid(dpm::DataGrid* grid) { grids_.push_back(grid); }

    // Asked on OK once the input is stored; false keeps the dialog open.
    virtual bool mayEnd() { return true; }

private:
    void onOk(wxCommandEvent& event);

    std::vector<dpm::DataGrid*> grids_;
    std::function<bool()> okStep_;
};

}  // namespace qz::Tavrin
