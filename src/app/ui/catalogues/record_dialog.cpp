/*
 * Runs the OK sequence of a record dialog and lays out its rows. onOk calls commitInput, mayEnd
 * and the step from setOkStep in that order, and the first false leaves the dialog open. Derived
 * dialogs build their content with addRow and addLabelled.
 */
#include "app/ui/catalogues/record_dialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "dpm/data_field.h"
#include "dpm/data_grid.h"
#include "dpm/value_control.h"
#include "tools/translation.h"

namespace qz::Tavrin {

RecordDialog::RecordDialog(const std::wstring& title) : wx::Dialog(tools::translate(title)) {
    Bind(wxEVT_BUTTON, &RecordDialog::onOk, this, wxID_OK);
}

bool RecordDialog::commitInput() {
    dpm::flushValueControls(this);
    bool stored = true;
    // The commit stands left of && so that each grid is asked even after one has failed: with
    // results false and true, both rows are tried and the answer is false.
    for (auto* grid : grids_) stored = grid->commitCurrentRow() && stored;
    return stored;
}

void RecordDialog::onOk(wxCommandEvent&) {
    // Enter can press OK before the focused control or an open cell has
    // written its text: store it all first.
    if (commitInput() && mayEnd() && (!okStep_ || okStep_())) EndModal(wxID_OK);
}

wxBoxSizer* RecordDialog::addRow(wxSizer* sizer) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    return row;
}

wxStaticText* RecordDialog::labelOf(const dpm::IDataField& field, wxWindow* parent) {
    return new wxStaticText(parent ? parent : this, wxID_ANY, field.getName() + L":",
                            wxDefaultPosition, wxDefaultSize, 0, wxS("message"));
}

void RecordDialog::addLabelled(wxBoxSizer* row, const dpm::IDataField& field, wxWindow* control,
                               int proportion) {
    const bool first = row->GetItemCount() == 0;
    // The label takes the control's parent, so the pair also works inside a box.
    row->Add(labelOf(field, control->GetParent()), 0,
             wxALIGN_CENTER_VERTICAL | (first ? 0 : wxLEFT), first ? 0 : 8);
    row->Add(control, proportion, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
}

}  // namespace qz::Tavrin
