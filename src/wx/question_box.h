#pragma once
// The box of a question: the toolkit's message box, only never narrower
// than its title needs. A window manager draws the title in the box's title
// bar beside its own buttons and cuts what does not fit ("Подтв…дение"
// over a short question); the native GTK box takes its width from the
// question's text alone and cannot be widened. Its buttons read «Да» and
// «Нет» on every desktop: labelled with the toolkit's own Russian words for
// Yes and No, they would be GTK's stock buttons, which speak the desktop's
// language.
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>

namespace qz::wx {

class QuestionBox : public wxGenericMessageDialog {
public:
    // title and question already translated.
    QuestionBox(const wxString& question, const wxString& title, bool yesIsDefault);

    // The toolkit makes the buttons when the box is first shown, just
    // before it calls this.
    bool Show(bool show = true) override;

    // The width the title needs in a manager's title bar: the title in bold
    // type and room for the manager's icon and buttons.
    int widthForTitle() const;

protected:
    void AddMessageDialogDetails(wxSizer* sizer) override;

private:
    void giveButtonsOwnLabels();

    bool ownLabelsGiven_ = false;
};

// The title bar's room for the manager's own icon and buttons (openbox:
// the window's icon, iconify, maximise and close, with their spacing).
constexpr int managerTitleBarControls = 120;

}  // namespace qz::wx
