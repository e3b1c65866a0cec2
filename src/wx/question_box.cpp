#include "wx/question_box.h"

#include <wx/settings.h>
#include <wx/sizer.h>

namespace qz::wx {

QuestionBox::QuestionBox(const wxString& question, const wxString& title, bool yesIsDefault)
    : wxGenericMessageDialog(nullptr, question, title,
                             wxYES_NO | wxICON_EXCLAMATION | (yesIsDefault ? wxYES_DEFAULT : wxNO_DEFAULT)) {
    // The toolkit's own labels follow the system's language, not the program's.
    SetYesNoLabels(wxString(L"Да"), wxString(L"Нет"));
    // Escape answers No, as it does in the toolkit's own box; without a
    // Cancel button this box would ignore it.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE && IsModal())
            EndModal(wxID_NO);
        else
            event.Skip();
    });
}

int QuestionBox::widthForTitle() const {
    // Managers draw titles in bold type, seldom larger than the dialog's.
    wxFont bold = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    bold.MakeBold();
    int width = 0, height = 0;
    GetTextExtent(GetTitle(), &width, &height, nullptr, nullptr, &bold);
    return width + managerTitleBarControls;
}

void QuestionBox::AddMessageDialogDetails(wxSizer* sizer) {
    // A strut the width of the title keeps the box at least that wide.
    sizer->Add(widthForTitle(), 0);
}

}  // namespace qz::wx
