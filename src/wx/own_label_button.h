#pragma once
// Buttons that read the program's own words. GTK shows a button made under a
// standard id (wxID_OK, wxID_YES, …) with a label equal to the toolkit's own
// for that id ("ОК", "Да", "Нет" once its Russian catalogue is loaded) as
// GTK's stock button: GTK's text in the desktop's language ("Yes" on an
// English desktop) and GTK's mnemonic.
#include <wx/string.h>
#include <wx/windowid.h>

class wxButton;
class wxWindow;

namespace qz::wx {

// A new button under `id` reading `label`.
wxButton* newOwnLabelButton(wxWindow* parent, wxWindowID id, const wxString& label);

// Gives `button` the text `label`, never GTK's stock text for its id.
void setOwnLabel(wxButton& button, const wxString& label);

}  // namespace qz::wx
