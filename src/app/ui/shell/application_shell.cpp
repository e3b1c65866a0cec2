#include "app/ui/shell/application_shell.h"

#include <utility>

#include <wx/app.h>
#include <wx/dialog.h>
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
#include "odbc/odbc_error.h"
#include "tools/errors.h"
#include "tools/logger.h"
#include "tools/property_registry.h"
#include "tools/text.h"
#include "tools/translation.h"
#include "wx/busy_painting.h"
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

bool modalDialogOpen() {
    for (const wxWindow* window : wxTopLevelWindows)
        if (const auto* dialog = dynamic_cast<const wxDialog*>(window); dialog && dialog->IsModal())
            return true;
    return false;
}

}  // namespace

ApplicationShell::ApplicationShell(const std::wstring& homeDir)
    : homeDir_(homeDir), help_(homeDir), orders_(data_, this) {
    wx::setActionGate(
        [this](wxEvent& event, wxEvtHandler* handler) { return beforeAction(event, handler); });
    wx::setActionRepeat(this);
    odbc_persistence::installWriteWaitDisplay(this);
}

ApplicationShell::~ApplicationShell() {
    odbc_persistence::installWriteWaitDisplay(nullptr);
    wx::setActionRepeat(nullptr);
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

bool ApplicationShell::concernsPage(const wxEvent& event, const wxEvtHandler* handler) const {
    const TavrinMainFrame* frame = getMainFrame();
    const wxWindow* page = frame ? frame->page() : nullptr;
    return isWithin(event.GetEventObject(), page) ||
           isWithin(dynamic_cast<const wxWindow*>(handler), page);
}

bool ApplicationShell::ofDialog(const wxEvent& event) const {
    const auto* window = dynamic_cast<const wxWindow*>(event.GetEventObject());
    const TavrinMainFrame* frame = getMainFrame();
    return window && frame && wxGetTopLevelParent(const_cast<wxWindow*>(window)) != frame;
}

void ApplicationShell::queueReopening(bool quiet) {
    if (reopeningQueued_) return;
    reopeningQueued_ = true;
    wxTheApp->CallAfter([this, quiet, alive = std::weak_ptr<const bool>(lifetime_)] {
        if (alive.expired()) return;  // the shell went before the loop came here
        reopeningQueued_ = false;
        if (!data_.isConnectionLost()) return;
        try {
            reopenDatabase();
        } catch (const odbc::odbc_error& error) {
            if (!quiet && onceReopened_.empty()) throw;
            // Told once already, or told now that the kept save waits; the
            // next action tries again.
            tools::Logger::instance().log(tools::toWide(error.what()) + L", " + error.getDiagnostics());
            if (!quiet) wx::showError(tools::translate(keptSaveText));
        }
    });
}

void ApplicationShell::runOnceReopened(std::function<void()> work) {
    onceReopened_.push_back(std::move(work));
    // Not under a dialog: its owner may be the page that the reopening makes anew.
    if (wxTheApp && !modalDialogOpen()) queueReopening();
}

void ApplicationShell::reopenConnections() {
    data_.reopenConnections();
    for (auto& work : std::exchange(onceReopened_, {})) wx::runGuarded(work);
}

bool ApplicationShell::beforeAction(wxEvent& event, wxEvtHandler* handler) {
    if (!data_.isConnectionLost()) return true;
    // A dialog's owner waits in its modal loop, maybe on the page, which
    // cannot be made anew under it: the connections are opened anew in place
    // when nothing holds a statement or a transaction on them (the server
    // still away is the box of the action held back), else the action runs
    // as it is.
    if (ofDialog(event)) {
        if (mayReopenUnderDialog()) reopenConnections();
        return true;
    }
    if (concernsPage(event, handler)) {
        if (data_.mayReopenInPlace()) {
            reopenConnections();
            return true;
        }
        // Held back: a command sent from a window of the page is sent from
        // the same window of the page made anew.
        if (auto* command = pageCommand(event, handler)) {
            repeatLater(std::make_shared<wx::LaterRepeat>(*command, wx::actionSource(event, handler),
                                                          wx::AnswerBook(), std::vector<std::wstring>()));
            return false;
        }
        queueReopening();
        return false;
    }
    return reopenDatabase();
}

bool ApplicationShell::mayReopenUnderDialog() {
    // The action that opened the dialog may have work of its own open.
    return !data_.getDataConnection().workRunning && !data_.getKeyConnection().workRunning &&
           data_.mayReopenInPlace();
}

const wxCommandEvent* ApplicationShell::pageCommand(const wxEvent& event, wxEvtHandler* handler) const {
    const TavrinMainFrame* frame = getMainFrame();
    const auto* command = dynamic_cast<const wxCommandEvent*>(&event);
    if (!frame || !command || !windowPath(frame->page(), wx::actionSource(event, handler)))
        return nullptr;
    return command;
}

std::uint64_t ApplicationShell::writeMark() const { return data_.commitsAsked(); }

bool ApplicationShell::mayRepeat(std::uint64_t mark) const {
    return data_.isConnectionLost() && data_.commitsAsked() == mark;
}

wx::RepeatPlace ApplicationShell::prepareRepeat(wxEvent& event, wxEvtHandler* handler) {
    using wx::RepeatPlace;
    if (!ofDialog(event) && !concernsPage(event, handler))
        return reopenDatabase() ? RepeatPlace::here : RepeatPlace::none;
    // The page, or a dialog over whatever waits under it, stays: the
    // connections can be opened anew only when none of them holds a statement.
    if (ofDialog(event) ? mayReopenUnderDialog() : data_.mayReopenInPlace()) {
        reopenConnections();
        return RepeatPlace::here;
    }
    if (ofDialog(event)) return RepeatPlace::none;
    // A command sent from a window of the page runs once more from the same
    // window of the page made anew.
    if (pageCommand(event, handler)) return RepeatPlace::after;
    // The action's box tells of the loss: a reopening that still finds no
    // server says nothing more.
    queueReopening(true);
    return RepeatPlace::none;
}

void ApplicationShell::repeatLater(std::shared_ptr<wx::LaterRepeat> repeat) {
    // The page cannot be destroyed under its own event.
    wxTheApp->CallAfter([this, repeat, alive = std::weak_ptr<const bool>(lifetime_)] {
        if (!alive.expired()) runOnRemadePage(*repeat);
    });
}

void ApplicationShell::runOnRemadePage(wx::LaterRepeat& repeat) {
    TavrinMainFrame* frame = getMainFrame();
    const auto path = frame ? windowPath(frame->page(), repeat.source()) : std::nullopt;
    // The page went meanwhile (another action made it anew), or the
    // connections were opened anew under it: nothing to run the action on.
    if (!path || !data_.isConnectionLost()) {
        repeat.showHeld();
        return;
    }
    bool remade = false;
    try {
        remade = reopenDatabase();
    } catch (...) {
        // The server still away: its error is shown instead of the held one.
        wx::showCurrentException();
        return;
    }
    wxWindow* source = remade ? windowAt(frame->page(), *path) : nullptr;
    if (!source) {
        repeat.showHeld();
        return;
    }
    repeat.runFrom(*source);
}

bool ApplicationShell::reopenDatabase() {
    auto reopen = [this] { reopenConnections(); };
    TavrinMainFrame* frame = getMainFrame();
    if (frame) {
        data_.reachServer();  // the page stays while the server is away
        return remakeShownPage(*frame, reopen);
    }
    reopen();
    return true;
}

void ApplicationShell::beginBusy(const std::wstring& message) {
    busyPointers_.push_back(std::make_unique<wx::BusyPointer>());
    busyMessages_.push_back(std::make_unique<StatusMessage>(frame_.get(), message));
    // The operation may wait on the database (another desktop's lock) with
    // no event handled meanwhile: the cursor is shown and the windows
    // painted now, the frame with the message, instead of the arrow and what
    // lay over them (a question just answered) until the operation ends.
    wx::paintBeforeWaiting();
}

void ApplicationShell::endBusy() noexcept {
    if (!busyMessages_.empty()) busyMessages_.pop_back();
    if (!busyPointers_.empty()) busyPointers_.pop_back();
}

void ApplicationShell::beginWait() {
    // The windows belong to this thread; a write of another shows nothing.
    if (!wxIsMainThread()) return;
    // Inside a busy state (an order's action) the windows are painted already.
    const bool painted = !busyPointers_.empty();
    busyPointers_.push_back(std::make_unique<wx::BusyPointer>());
    if (!painted) wx::paintBeforeWaiting();
}

void ApplicationShell::endWait() noexcept {
    if (wxIsMainThread() && !busyPointers_.empty()) busyPointers_.pop_back();
}

}  // namespace qz::Tavrin
