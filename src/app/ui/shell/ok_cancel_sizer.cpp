/*
 * Builds the button row as a nested horizontal sizer; the buttons are children of the dialog, not
 * of the sizer, so the dialog destroys them while the sizers only place them.
 */
#include "app/ui/shell/ok_cancel_sizer.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>

#include "tools/translation.h"
#include "wx/own_label_button.h"

namespace qz::Tavrin {

void createOkCancelSizer(wxSizer* sizer, wxDialog* dialog, const std::wstring& okText) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = wx::newOwnLabelButton(dialog, wxID_OK, okText);
    ok->SetDefault();
    auto* cancel = wx::newOwnLabelButton(dialog, wxID_CANCEL, tools::translate(L"Отменить"));
    row->Add(ok, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(cancel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    sizer->Add(row, 0, wxALIGN_CENTER | wxALL, 8);
}

}  // namespace qz::Tavrin
