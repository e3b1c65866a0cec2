#pragma once
// What every window of the program reaches: the program folder, the report
// list, the cursors, the help, the data of the application (connections,
// registry of live objects, current order) with its order operations, the
// main frame, and the title and status bar. The application object owns one;
// tests make their own over a test database.
#include <functional>
#include <memory>
#include <string>

#include <wx/cursor.h>
#include <wx/weakref.h>

#include "app/database/application_data.h"
#include "app/orders/busy_status.h"
#include "app/orders/order_operations.h"
#include "app/reports/report_list.h"
#include "app/shell/help_book.h"

class wxEvent;
class wxEvtHandler;
class wxFrame;

namespace qz::Tavrin {

class TavrinMainFrame;

// The imports of parts into the current order, supplied by the import
// windows; an import not supplied has its menu command disabled (the
// frame's command rules). Each
// returns whether it added parts.
struct PartImports {
    std::function<bool(pvn::Order&)> fromClipboard;
    std::function<bool(pvn::Order&)> fromTextFile;
    std::function<bool(pvn::Order&)> fromTransferFile;
    // path empty: the import asks for the file.
    std::function<bool(pvn::Order&, const std::wstring& path)> fromPreviousVersionFile;
};

class ApplicationShell : public IBusyStatus {
public:
    // homeDir: the program folder with its trailing separator. Registers
    // itself as the one shell that application() returns.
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

    ApplicationData& data() { return data_; }
    OrderOperations& orders() { return orders_; }
    ReportList& getReportList() { return reports_; }
    HelpBook& help() { return help_; }
    PartImports& imports() { return imports_; }

    std::shared_ptr<pvn::Order> getCurrentOrder() const { return data_.getCurrentOrder(); }
    odbc::Connection& getDataConnection() { return data_.getDataConnection(); }
    const std::shared_ptr<persistence::WeakControlledValueRegistry>& getValueRegistry() const {
        return data_.getValueRegistry();
    }

    const wxCursor& getDragCursor() const { return dragCursor_; }
    const wxCursor& getDragTreeItemCursor() const { return dragTreeItemCursor_; }
    const wxCursor& getHSCursor() const { return hsCursor_; }
    const wxCursor& getVSCursor() const { return vsCursor_; }

    // The main frame, null before it is made and after it is gone.
    TavrinMainFrame* getMainFrame() const;
    void setMainFrame(TavrinMainFrame* frame);

    // The frame title in its normal or busy form (window_title.h); it also
    // becomes the application's name.
    void setTitle(const std::wstring& message, bool busy);

    // Order operations with their busy cursor and status message.
    bool saveOrder() { return orders_.saveOrder(); }
    void openOrder(std::int32_t key) { orders_.openOrder(key); }
    void newOrder() { orders_.newOrder(); }
    void changeOrderState(std::int32_t state) { orders_.changeOrderState(state); }

    // The options dialog; OK stores the settings and repaints the frame.
    void editOptions();

    // The import wrappers: an error is shown in the box "Ошибка" and gives false.
    bool importFromClipboard();
    bool importFromTextFile();
    bool importTransferFile();
    bool importFromV1File(const std::wstring& path);

    // After a lost database connection, the next action of the user first
    // opens the connections anew (the shown page made anew around it), then
    // runs. An action of the shown page itself is held back and the reopening
    // follows it, since the page cannot be destroyed under its own event; an
    // action of a dialog runs as it is. Installed as the dispatch's action gate.
    bool beforeAction(wxEvent& event, wxEvtHandler* handler);
    // The connections opened anew in place, the shown page made anew; false
    // when the page keeps itself (its guard refused), odbc_error when the
    // server still cannot be reached.
    bool reopenDatabase();

    // IBusyStatus: the busy cursor and a status message, nestable.
    void beginBusy(const std::wstring& message) override;
    void endBusy() noexcept override;

private:
    bool runImport(const std::function<bool(pvn::Order&)>& import);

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
    bool reopeningQueued_ = false;
};

// The shell of the running program (or of a test); asserts that one exists.
ApplicationShell& application();
bool hasApplication();

}  // namespace qz::Tavrin
