// The main frame's menu commands.
#include <wx/splitter.h>

#include "app/core/orders/order_operations.h"
#include "app/core/shell/command_rules.h"
#include "app/ui/context/app_context.h"
#include "app/ui/shell/about_dialog.h"
#include "app/ui/shell/help_book.h"
#include "app/ui/shell/import_commands.h"
#include "app/ui/shell/main_frame.h"
#include "app/ui/shell/options_dialog.h"
#include "app/ui/shell/order_commands.h"
#include "app/ui/shell/save_question.h"

namespace qz::Tavrin {

namespace cmd = commands;

bool TavrinMainFrame::confirmSave() {
    return confirmSaveCurrentOrder(*context_.getCurrentOrder(), [this] { return saveCurrentOrder(context_); });
}

void TavrinMainFrame::onNewOrder(wxCommandEvent&) {
    if (!pageMayLeave() || !confirmSave()) return;
    context_.orders().newOrder();
    showPage(cmd::orderParameters);
}

void TavrinMainFrame::onOpenOrder(wxCommandEvent&) {
    // The orders list comes with the order workspace; it hands back the chosen key.
    const auto& choose = makers_.chooseOrder;
    if (!choose || !pageMayLeave() || !confirmSave()) return;
    const std::int32_t key = choose();
    if (key <= 0) return;
    openStoredOrder(context_, key);
    showPage(cmd::orderParameters);
}

void TavrinMainFrame::onSaveOrder(wxCommandEvent&) {
    // What is typed in an open cell belongs to the order that is saved.
    if (!pageMayLeave()) return;
    saveCurrentOrder(context_);
}

void TavrinMainFrame::afterImport(bool imported) {
    if (imported) showPage(cmd::orderContent);
}

void TavrinMainFrame::onImportClipboard(wxCommandEvent&) { afterImport(importFromClipboard(context_)); }
void TavrinMainFrame::onImportText(wxCommandEvent&) { afterImport(importFromTextFile(context_)); }
void TavrinMainFrame::onImportV1File(wxCommandEvent&) { afterImport(importFromV1File(context_, L"")); }
void TavrinMainFrame::onImportTransferFile(wxCommandEvent&) {
    afterImport(importTransferFile(context_));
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
    context_.help().close();
    Destroy();
}

void TavrinMainFrame::onCutCurrentTask(wxCommandEvent&) {
    wxWindow* shown = page();
    if (!dynamic_cast<ICutMapPage*>(shown)) return;
    wxCommandEvent cut(wxEVT_MENU, cmd::cutShownTask);
    cut.SetEventObject(this);
    shown->GetEventHandler()->ProcessEvent(cut);
}

void TavrinMainFrame::onOptions(wxCommandEvent&) {
    // OK stores the settings: the pages draw with them at once.
    if (runOptionsDialog()) Refresh();
}

void TavrinMainFrame::onHelp(wxCommandEvent&) { context_.help().showContents(this); }

void TavrinMainFrame::onAbout(wxCommandEvent&) { showAboutDialog(); }

}  // namespace qz::Tavrin
