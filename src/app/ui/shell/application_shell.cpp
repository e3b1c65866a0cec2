#include "app/ui/shell/application_shell.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include "app/core/shell/command_rules.h"
#include "app/core/shell/window_title.h"
#include "app/ui/shell/import_commands.h"
#include "app/ui/shell/main_frame.h"
#include "app/ui/shell/options_dialog.h"
#include "app/ui/shell/order_commands.h"
#include "app/ui/shell/page_remaking.h"
#include "app/ui/shell/status_message.h"
#include "tools/errors.h"
#include "tools/property_registry.h"
#include "wx/guarded_dispatch.h"
#include "wx/message_sink.h"
#include "wx/resources.h"

namespace qz::Tavrin {
namespace {

bool isWithin(const wxObject* object, const wxWindow* ancestor) {
    if (!ancestor) return false;
    for (auto* window = dynamic_cast<const wxWindow*>(object); window; window = window->GetParent())
        if (window == ancestor) return true;
    return false;
}

}  // namespace

ApplicationShell::ApplicationShell(const std::wstring& homeDir)
    : homeDir_(homeDir), help_(homeDir), orders_(data_, this) {
    wx::setActionGate(
        [this](wxEvent& event, wxEvtHandler* handler) { return beforeAction(event, handler); });
}

ApplicationShell::~ApplicationShell() {
    wx::setActionGate(nullptr);
    busyMessages_.clear();
}

void ApplicationShell::loadCursors() {
    dragCursor_ = wx::loadResourceCursor(L"DRAG");
    hsCursor_ = wx::loadResourceCursor(L"HS");
    vsCursor_ = wx::loadResourceCursor(L"VS");
    dragTreeItemCursor_ = wx::loadResourceCursor(L"DRAG_TREE_ITEM");
}

void ApplicationShell::loadReportList() {
    try {
        reports_.load(homeDir_, L"reports.xml");
    } catch (const std::exception& error) {
        wx::showError(tools::toWide(error.what()));
    }
}

void ApplicationShell::openDatabase() {
    data_.openDatabase(homeDir_);
}

bool ApplicationShell::saveOrder() { return saveCurrentOrder(*this); }

void ApplicationShell::openOrder(std::int32_t key) { openStoredOrder(*this, key); }

TavrinMainFrame* ApplicationShell::getMainFrame() const { return frame_ ? mainFrame_ : nullptr; }

void ApplicationShell::editOptions() {
    if (runOptionsDialog() && frame_) frame_->Refresh();
}

bool ApplicationShell::importFromClipboard() { return Tavrin::importFromClipboard(*this); }
bool ApplicationShell::importFromTextFile() { return Tavrin::importFromTextFile(*this); }
bool ApplicationShell::importTransferFile() { return Tavrin::importTransferFile(*this); }
bool ApplicationShell::importFromV1File(const std::wstring& path) {
    return Tavrin::importFromV1File(*this, path);
}

wxFrame* ApplicationShell::getMainWindow() const { return frame_.get(); }

bool ApplicationShell::runInProgress() const {
    const TavrinMainFrame* frame = getMainFrame();
    return frame && frame->runInProgress();
}

void ApplicationShell::setRunInProgress(bool value) {
    if (TavrinMainFrame* frame = getMainFrame()) frame->setRunInProgress(value);
}

void ApplicationShell::setMainFrame(TavrinMainFrame* frame) {
    mainFrame_ = frame;
    frame_ = frame;
}

void ApplicationShell::setTitle(const std::wstring& message, bool busy) {
    const std::wstring title = composeTitle(getCurrentOrder()->getLabel(), message, busy);
    if (wxTheApp) wxTheApp->SetAppName(title);
    if (frame_) frame_->SetTitle(title);
}

bool ApplicationShell::beforeAction(wxEvent& event, wxEvtHandler* handler) {
    if (!data_.isConnectionLost()) return true;
    const wxObject* source = event.GetEventObject();
    TavrinMainFrame* frame = getMainFrame();
    // A dialog's owner waits in its modal loop, maybe on the page: nothing
    // is reopened under it.
    if (auto* window = dynamic_cast<const wxWindow*>(source);
        window && frame && wxGetTopLevelParent(const_cast<wxWindow*>(window)) != frame)
        return true;
    wxWindow* page = frame ? frame->page() : nullptr;
    if (isWithin(source, page) || isWithin(dynamic_cast<wxWindow*>(handler), page)) {
        if (!reopeningQueued_) {
            reopeningQueued_ = true;
            wxTheApp->CallAfter([this, alive = std::weak_ptr<const bool>(lifetime_)] {
                if (alive.expired()) return;  // the shell went before the loop came here
                reopeningQueued_ = false;
                if (data_.isConnectionLost()) reopenDatabase();
            });
        }
        return false;
    }
    return reopenDatabase();
}

bool ApplicationShell::reopenDatabase() {
    auto reopen = [this] { data_.reopenConnections(); };
    TavrinMainFrame* frame = getMainFrame();
    if (frame) return remakeShownPage(*frame, reopen);
    reopen();
    return true;
}

void ApplicationShell::beginBusy(const std::wstring& message) {
    wxBeginBusyCursor();
    busyMessages_.push_back(std::make_unique<StatusMessage>(frame_.get(), message));
}

void ApplicationShell::endBusy() noexcept {
    if (!busyMessages_.empty()) busyMessages_.pop_back();
    if (wxIsBusy()) wxEndBusyCursor();
}

}  // namespace qz::Tavrin
