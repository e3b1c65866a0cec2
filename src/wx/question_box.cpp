#include "wx/question_box.h"

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "wx/own_label_button.h"

namespace qz::wx {

QuestionBox::QuestionBox(const wxString& question, const wxString& title, bool yesIsDefault)
    : wxGenericMessageDialog(nullptr, question, title,
                             wxYES_NO | wxICON_EXCLAMATION | (yesIsDefault ? wxYES_DEFAULT : wxNO_DEFAULT)) {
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

bool QuestionBox::Show(bool show) {
    if (show && !ownLabelsGiven_) {
        ownLabelsGiven_ = true;
        giveButtonsOwnLabels();
    }
    return wxGenericMessageDialog::Show(show);
}

void QuestionBox::giveButtonsOwnLabels() {
    for (wxWindow* child : GetChildren()) {
        auto* button = dynamic_cast<wxButton*>(child);
        if (!button) continue;
        if (button->GetId() == wxID_YES) setOwnLabel(*button, GetYesLabel());
        if (button->GetId() == wxID_NO) setOwnLabel(*button, GetNoLabel());
    }
    wxSizer* sizer = GetSizer();
    if (!sizer) return;
    const wxSize needed = sizer->GetMinSize();
    const wxSize has = GetClientSize();
    if (needed.x <= has.x && needed.y <= has.y) {
        Layout();
        return;
    }
    // Wider buttons: the box fitted anew as the toolkit first fitted it, no
    // narrower than 3:2, centred again.
    sizer->SetSizeHints(this);
    sizer->Fit(this);
    wxSize size = GetSize();
    if (size.x < size.y * 3 / 2) {
        size.x = size.y * 3 / 2;
        SetSize(size);
    }
    Centre(wxBOTH | wxCENTER_FRAME);
}

void QuestionBox::AddMessageDialogDetails(wxSizer* sizer) {
    // A strut the width of the title keeps the box at least that wide.
    sizer->Add(widthForTitle(), 0);
}

}  // namespace qz::wx
