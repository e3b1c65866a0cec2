#include "app/ui/shell/ok_cancel_sizer.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>

#include "tools/translation.h"

namespace qz::Tavrin {
namespace {

// A button that reads the label it is given. Made under a standard id with a
// label equal to the toolkit's own for that id ("OK", or "ОК" once its
// Russian catalogue is loaded), it would be GTK's stock button: GTK's text
// in the desktop's language and a mnemonic Alt+O. The id comes after.
wxButton* labelledButton(wxDialog* dialog, wxWindowID id, const std::wstring& label) {
    auto* button = new wxButton(dialog, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, wxS("button"));
    button->SetId(id);
    return button;
}

}  // namespace

void createOkCancelSizer(wxSizer* sizer, wxDialog* dialog, const std::wstring& okText) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = labelledButton(dialog, wxID_OK, okText);
    ok->SetDefault();
    auto* cancel = labelledButton(dialog, wxID_CANCEL, tools::translate(L"Отменить"));
    row->Add(ok, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(cancel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    sizer->Add(row, 0, wxALIGN_CENTER | wxALL, 8);
}

}  // namespace qz::Tavrin
