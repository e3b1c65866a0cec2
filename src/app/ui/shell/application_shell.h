#pragma once
// The program's context (app_context.h) as the application object owns it:
// the program folder, the report list, the cursors, the help, the part
// imports, the data of the application with its order operations, the main
// frame's title, status bar and run flag, and the reopening of a lost
// connection before the user's next action. Tests make their own over a
// test database.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/cursor.h>
#include <wx/weakref.h>

#include "app/core/database/application_data.h"
#include "app/core/orders/order_operations.h"
#include "app/core/reports/report_list.h"
#include "app/ui/context/app_context.h"
#include "app/ui/shell/help_book.h"
#include "odbc_persistence/user_write.h"
#include "wx/busy_pointer.h"
#include "wx/guarded_dispatch.h"

class wxCommandEvent;
class wxEvent;
class wxEvtHandler;
class wxFrame;

namespace qz::Tavrin {

class TavrinMainFrame;

class ApplicationShell : public AppContext,
                         private wx::IActionRepeat,
                         private odbc_persistence::IWriteWaitDisplay {
public:
    // homeDir: the program folder with its trailing separator.
    explicit ApplicationShell(const std::wstring& homeDir);
    ~ApplicationShell() override;
    ApplicationShell(const ApplicationShell&) = delete;
    ApplicationShell& operator=(const ApplicationShell&) = delete;

    const std::wstring& getHomeDir() const { return homeDir_; }

    // Start-up steps.
    // The four cursors of the resources.
    void loadCursors();
    // homeDir + "reports.xml"; an error is shown in the box "Ошибка".
    void loadReportList();
    // The database of homeDir + "Tavrin.dsn"; fatal_database_error when it
    // cannot be used.
    void openDatabase();

    ApplicationData& data() override { return data_; }
    OrderOperations& orders() override { return orders_; }
    ReportList& getReportList() override { return reports_; }
    HelpBook& help() override { return help_; }
    PartImports& imports() override { return imports_; }

    const wxCursor& getDragCursor() const override { return dragCursor_; }
    const wxCursor& getDragTreeItemCursor() const override { return dragTreeItemCursor_; }
    const wxCursor& getHSCursor() const override { return hsCursor_; }
    const wxCursor& getVSCursor() const override { return vsCursor_; }

    // The main frame, null before it is made and after it is gone.
    TavrinMainFrame* getMainFrame() const;
    void setMainFrame(TavrinMainFrame* frame);

    wxFrame* getMainWindow() const override;
    // The frame title in its normal or busy form (window_title.h).
    void setTitle(const std::wstring& message, bool busy) override;
    bool runInProgress() const override;
    void setRunInProgress(bool value) override;
    void runOnceReopened(std::function<void()> work) override;

    // The order operations as the user's commands run them (order_commands.h):
    // a database error shown in the box "Ошибка".
    bool saveOrder();
    void openOrder(std::int32_t key);
    void newOrder() { orders_.newOrder(); }
    void changeOrderState(std::int32_t state) { orders_.changeOrderState(state); }

    // The options dialog; OK stores the settings and repaints the frame.
    void editOptions();
    // The import commands (import_commands.h): an error is shown in the box
    // "Ошибка" and gives false.
    bool importFromClipboard();
    bool importFromTextFile();
    bool importTransferFile();
    bool importFromV1File(const std::wstring& path);

    // After a lost database connection, the next action of the user first
    // opens the connections anew (the shown page made anew around it), then
    // runs. An action of the shown page itself opens them anew under the page
    // when nothing of the page holds a statement on them; otherwise it is
    // held back and the reopening follows it, since the page cannot be
    // destroyed under its own event: the page is made anew, showing what it
    // showed, and a command of it is sent again from the same window of the
    // new page. An action of a dialog opens them anew in place when nothing
    // holds a statement on them; otherwise it runs as it is.
    // Installed as the dispatch's action gate.
    bool beforeAction(wxEvent& event, wxEvtHandler* handler);
    // The connections opened anew in place, the shown page made anew; false
    // when the page keeps itself (its guard refused), odbc_error when the
    // server still cannot be reached (the page is then left as it is).
    bool reopenDatabase();

    // IBusyStatus: the busy cursor and a status message, nestable.
    void beginBusy(const std::wstring& message) override;
    void endBusy() noexcept override;

private:
    // IWriteWaitDisplay: while a write the user started on this thread may
    // wait for another desktop's lock, the busy pointer over every window,
    // the windows painted first (as for a busy state).
    void beginWait() override;
    void endWait() noexcept override;
    // IActionRepeat: an action that met a lost connection and has written
    // nothing runs once more, the connections opened anew as beforeAction
    // opens them. A command of the shown page whose rows hold statements on
    // them runs once more after its event, on the page made anew around the
    // reopening (the same view kept), sent from the window in the same place.
    std::uint64_t writeMark() const override;
    bool mayRepeat(std::uint64_t mark) const override;
    wx::RepeatPlace prepareRepeat(wxEvent& event, wxEvtHandler* handler) override;
    void repeatLater(std::shared_ptr<wx::LaterRepeat> repeat) override;
    void runOnRemadePage(wx::LaterRepeat& repeat);
    // Whether the event comes from or goes to the shown page, which cannot
    // be destroyed under it.
    bool concernsPage(const wxEvent& event, const wxEvtHandler* handler) const;
    // The event as a command sent from a window of the shown page (the page
    // itself included; a key of its accelerator table from the window that
    // holds the table), null when it is not one.
    const wxCommandEvent* pageCommand(const wxEvent& event, wxEvtHandler* handler) const;
    // Whether it is an action of a dialog, maybe over the page.
    bool ofDialog(const wxEvent& event) const;
    // Whether the connections may be opened anew under an open dialog:
    // lost, and no statement and no work left open on them.
    bool mayReopenUnderDialog();
    // quiet: the user was just told of the loss; a server still away is
    // then only logged.
    void queueReopening(bool quiet = false);
    // The connections opened anew under whatever is open, then the work
    // kept for that (runOnceReopened), each shown apart when it fails.
    void reopenConnections();

    std::wstring homeDir_;
    wxCursor dragCursor_;
    wxCursor dragTreeItemCursor_;
    wxCursor hsCursor_;
    wxCursor vsCursor_;
    ReportList reports_;
    HelpBook help_;
    PartImports imports_;
    ApplicationData data_;
    OrderOperations orders_;
    wxWeakRef<wxFrame> frame_;
    TavrinMainFrame* mainFrame_ = nullptr;
    std::vector<std::unique_ptr<class StatusMessage>> busyMessages_;
    // One for each busy state or write wait begun and not ended, innermost last.
    std::vector<std::unique_ptr<wx::BusyPointer>> busyPointers_;
    bool reopeningQueued_ = false;
    std::vector<std::function<void()>> onceReopened_;
    // Expires with the shell: a queued reopening finds it gone.
    std::shared_ptr<const bool> lifetime_ = std::make_shared<const bool>(true);
};

}  // namespace qz::Tavrin
