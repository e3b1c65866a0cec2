#pragma once
// What the pages, dialogs and the main frame of the program use, handed to
// each of them: the data of the application (connections, registry of live
// objects, current order) with its order operations, the report list, the
// help, the cursors, the part imports, the busy status and the main window's
// title, status bar and run flag. The program's shell implements it; tests
// make their own over a test database. Nothing here knows the frame.
#include <functional>
#include <memory>
#include <string>

#include "app/core/orders/busy_status.h"
#include "app/ui/context/part_imports.h"

class wxCursor;
class wxFrame;

namespace qz::odbc {
class Connection;
}
namespace qz::persistence {
class WeakControlledValueRegistry;
}
namespace qz::pvn {
class Order;
}

namespace qz::Tavrin {

class ApplicationData;
class HelpBook;
class OrderOperations;
class ReportList;

class AppContext : public IBusyStatus {
public:
    virtual ApplicationData& data() = 0;
    virtual OrderOperations& orders() = 0;
    virtual ReportList& getReportList() = 0;
    virtual HelpBook& help() = 0;
    // Supplied by the import windows at start-up (part_imports.h there).
    virtual PartImports& imports() = 0;

    std::shared_ptr<pvn::Order> getCurrentOrder();
    odbc::Connection& getDataConnection();
    const std::shared_ptr<persistence::WeakControlledValueRegistry>& getValueRegistry();

    // The cursors of the resources; a cursor that did not load is not Ok.
    virtual const wxCursor& getDragCursor() const = 0;
    virtual const wxCursor& getDragTreeItemCursor() const = 0;
    virtual const wxCursor& getHSCursor() const = 0;
    virtual const wxCursor& getVSCursor() const = 0;

    // The program's main window: the owner of the status bar and of the
    // progress dialog; null when there is none.
    virtual wxFrame* getMainWindow() const = 0;
    // The main window's title in its normal or busy form; it also becomes
    // the application's name.
    virtual void setTitle(const std::wstring& message, bool busy) = 0;
    // Whether an optimisation run holds the order's tasks now: the pages
    // read nothing of them meanwhile.
    virtual bool runInProgress() const = 0;
    virtual void setRunInProgress(bool value) = 0;
    // Work that met a lost connection, to run once the connections are
    // opened anew (a record's save): run right after the reopening, before
    // the page on show is made anew, and asked for at once when no dialog
    // is open; until then kept, with what it holds.
    virtual void runOnceReopened(std::function<void()> work) = 0;
};

// What the user is told when a record's save waits for the connections
// (runOnceReopened) and the server cannot be reached yet.
inline constexpr const wchar_t* keptSaveText =
    L"Соединение с базой данных потеряно. Запись будет сохранена, когда сервер базы данных "
    L"снова будет доступен.";

}  // namespace qz::Tavrin
