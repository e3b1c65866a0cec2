// The main frame's menu commands.
#include <wx/splitter.h>

#include "app/shell/about_dialog.h"
#include "app/shell/application_shell.h"
#include "app/shell/command_rules.h"
#include "app/shell/page_makers.h"
#include "app/shell/main_frame.h"
#include "app/shell/save_question.h"

namespace qz::Tavrin {

namespace cmd = commands;

bool TavrinMainFrame::confirmSave() {
    return confirmSaveCurrentOrder(*shell_.getCurrentOrder(), [this] { return shell_.saveOrder(); });
}

void TavrinMainFrame::onNewOrder(wxCommandEvent&) {
    if (!pageMayLeave() || !confirmSave()) return;
    shell_.newOrder();
    showPage(cmd::orderParameters);
}

void TavrinMainFrame::onOpenOrder(wxCommandEvent&) {
    // The orders list comes with the order workspace; it hands back the chosen key.
    const auto& choose = pageMakers().chooseOrder;
    if (!choose || !pageMayLeave() || !confirmSave()) return;
    const std::int32_t key = choose();
    if (key <= 0) return;
    shell_.openOrder(key);
    showPage(cmd::orderParameters);
}

void TavrinMainFrame::onSaveOrder(wxCommandEvent&) {
    // What is typed in an open cell belongs to the order that is saved.
    if (!pageMayLeave()) return;
    shell_.saveOrder();
}

void TavrinMainFrame::afterImport(bool imported) {
    if (imported) showPage(cmd::orderContent);
}

void TavrinMainFrame::onImportClipboard(wxCommandEvent&) { afterImport(shell_.importFromClipboard()); }
void TavrinMainFrame::onImportText(wxCommandEvent&) { afterImport(shell_.importFromTextFile()); }
void TavrinMainFrame::onImportV1File(wxCommandEvent&) { afterImport(shell_.importFromV1File(L"")); }
void TavrinMainFrame::onImportTransferFile(wxCommandEvent&) {
    afterImport(shell_.importTransferFile());
}

void TavrinMainFrame::onExit(wxCommandEvent&) {
    if (!pageMayLeave() || !confirmSave()) return;
    Close(true);
}

void TavrinMainFrame::onClose(wxCloseEvent& event) {
    // The close box and the window manager ask like Exit, so an order is not
    // lost without a question; a close that cannot be refused asks nothing.
    // A page's pending row is stored even when the close cannot be refused.
    const bool pageLeft = pageMayLeave();
    if (event.CanVeto() && (!pageLeft || !confirmSave())) {
        event.Veto();
        return;
    }
    shell_.help().close();
    Destroy();
}

void TavrinMainFrame::onCutCurrentTask(wxCommandEvent&) {
    wxWindow* shown = page();
    if (!dynamic_cast<ICutMapPage*>(shown)) return;
    wxCommandEvent cut(wxEVT_MENU, cmd::cutShownTask);
    cut.SetEventObject(this);
    shown->GetEventHandler()->ProcessEvent(cut);
}

void TavrinMainFrame::onOptions(wxCommandEvent&) { shell_.editOptions(); }

void TavrinMainFrame::onHelp(wxCommandEvent&) { shell_.help().showContents(); }

void TavrinMainFrame::onAbout(wxCommandEvent&) { showAboutDialog(); }

}  // namespace qz::Tavrin
