// The main frame's pages: the selector's items, the page in the right pane,
// the task items that follow the order, and the enable rules.
#include <wx/splitter.h>
#include <wx/toolbar.h>

#include "app/core/reports/report_list.h"
#include "app/core/shell/command_rules.h"
#include "app/ui/context/app_context.h"
#include "app/ui/shell/main_frame.h"
#include "app/ui/shell/page_makers.h"
#include "dpm/value_control.h"
#include "pvn/order.h"
#include "pvn/order_task.h"
#include "wx/window_selector.h"

namespace qz::Tavrin {

namespace cmd = commands;

namespace {

// The first window under `window`, depth first, that takes the keyboard;
// with `inToolbars` false the controls of toolbars are passed over.
wxWindow* firstControl(wxWindow* window, bool inToolbars) {
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsShown() || child->IsTopLevel()) continue;
        if (!inToolbars && dynamic_cast<wxToolBar*>(child)) continue;
        if (child->CanAcceptFocus()) return child;
        if (wxWindow* found = firstControl(child, inToolbars)) return found;
    }
    return nullptr;
}

// A page takes the keyboard when it is shown, so that its keys work at once:
// its main control (a grid, a tree, the preview) before a toolbar's box.
void focusFirstControl(wxWindow* page) {
    wxWindow* control = firstControl(page, false);
    if (!control) control = firstControl(page, true);
    if (control)
        control->SetFocus();
    else if (page->CanAcceptFocus())
        page->SetFocus();
}

}  // namespace

wxWindow* TavrinMainFrame::page() const { return splitter_->GetWindow2(); }

bool TavrinMainFrame::pageMayLeave() {
    // A key or a menu command can come while a text box still holds what was
    // typed: it belongs to the order before the page is left or saved.
    dpm::flushFocusedValueControl(page());
    auto* guard = dynamic_cast<IPageGuard*>(page());
    return !guard || guard->mayLeave();
}

void TavrinMainFrame::replacePage(wxWindow* newPage, const std::wstring& title) {
    wxWindow* previous = page();
    if (previous) {
        splitter_->ReplaceWindow(previous, newPage);
        // Destroyed at once: its destructor saves its own settings, and no two pages live together.
        previous->Destroy();
    } else {
        splitter_->SplitVertically(selector_, newPage, splitter_->GetSashPosition());
    }
    newPage->Show();
    focusFirstControl(newPage);
    context_.setTitle(title, false);
}

wxWindow* TavrinMainFrame::makeTaskPage(int itemId, std::wstring& title) {
    const auto order = context_.getCurrentOrder();
    const std::shared_ptr<pvn::Material> material = taskItems_.materialOf(itemId);
    title = taskPageTitle(taskItemLabel(material));
    order->rebuildTasks();
    const auto& maker = makers_.taskPage;
    const auto task = order->tasks.find(material);
    if (!maker || task == order->tasks.end()) return emptyPage();
    return maker(splitter_, task->second, order->getState() != pvn::waiting);
}

wxWindow* TavrinMainFrame::makeReportPage(std::size_t index, std::wstring& title) {
    const auto& report = context_.getReportList().reports.at(index);
    title = report.label;
    context_.getCurrentOrder()->rebuildTasks();
    const auto& maker = makers_.reportPage;
    return maker ? maker(splitter_, report) : emptyPage();
}

void TavrinMainFrame::markShownItem() {
    selector_->unselect();
    // A task item may have gone with the order's materials: then none is marked.
    if (pageItemShown_) selector_->selectItem(pageItem_);
}

void TavrinMainFrame::dropPage() {
    wxWindow* previous = page();
    if (!previous) return;
    splitter_->ReplaceWindow(previous, emptyPage());
    previous->Destroy();  // a child window goes at once, with its statements
    pageItemShown_ = false;
    markShownItem();
}

void TavrinMainFrame::showPage(int itemId) {
    // The selector marks a clicked item before the page is asked for; a
    // marked item takes no click, so it must not stay marked without its page.
    struct Unopened {
        TavrinMainFrame& frame;
        bool opened = false;
        ~Unopened() {
            if (!opened) frame.markShownItem();
        }
    } unopened{*this};
    if (!pageMayLeave()) return;
    std::wstring title;
    wxWindow* newPage = nullptr;
    if (cmd::taskIndexOf(itemId)) {
        if (!taskItems_.holdsItem(itemId)) return;
        newPage = makeTaskPage(itemId, title);
    } else if (const auto report = cmd::reportIndexOf(itemId)) {
        if (*report >= context_.getReportList().reports.size()) return;
        newPage = makeReportPage(*report, title);
    } else {
        title = pageTitle(itemId);
        if (title.empty()) return;  // no page of this id
        const auto maker = makers_.pages.find(itemId);
        newPage = maker != makers_.pages.end() && maker->second ? maker->second(splitter_)
                                                                      : emptyPage();
    }
    replacePage(newPage, title);
    unopened.opened = true;
    pageItem_ = itemId;
    pageItemShown_ = true;
    selector_->selectItem(itemId);
}

void TavrinMainFrame::onSelectorItem(wxCommandEvent& event) { showPage(event.GetId()); }

void TavrinMainFrame::updateTaskItems() {
    if (!taskItems_.update(context_.getCurrentOrder()->collectMaterials())) return;
    for (; taskItemCount_ > 0; --taskItemCount_) orderGroup_->removeLastItem();
    for (const auto& item : taskItems_.items()) {
        orderGroup_->addItem(std::make_shared<wx::WindowItem>(
            selector_, item.id, wx::TransparentBitmap(L"ORDERPATTERN"), item.label));
        ++taskItemCount_;
    }
    selector_->doLayout();
}

void TavrinMainFrame::onUpdateUI(wxUpdateUIEvent& event) {
    updateTaskItems();
    const int id = event.GetId();
    const auto order = context_.getCurrentOrder();
    cmd::FrameState state;
    state.orderState = order->getState();
    state.runInProgress = runInProgress_;
    if (!runInProgress_) {
        // While a run goes on the tasks belong to the worker: not even their count is read.
        state.orderHasParts = !order->parts.empty();
        if (id == cmd::cutCurrentTask) {
            const auto* cutMap = dynamic_cast<ICutMapPage*>(page());
            state.taskPageShown = cutMap != nullptr;
            state.taskPageCanCut = cutMap && cutMap->canCut();
        }
    }
    const PartImports& imports = context_.imports();
    state.supplied.ordersDialog = static_cast<bool>(makers_.chooseOrder);
    state.supplied.clipboardImport = static_cast<bool>(imports.fromClipboard);
    state.supplied.textImport = static_cast<bool>(imports.fromTextFile);
    state.supplied.previousVersionImport = static_cast<bool>(imports.fromPreviousVersionFile);
    state.supplied.transferImport = static_cast<bool>(imports.fromTransferFile);
    const auto enabled = cmd::isEnabled(id, state);
    if (!enabled) {
        event.Skip();
        return;
    }
    event.Enable(*enabled);
}

}  // namespace qz::Tavrin
