#pragma once
// The program's application object: runs the start-up, guards the dispatch
// of every event (main loop and modal loops) and ends the program in a fixed
// order. Its services live in its ApplicationShell, the context it hands
// to the frame and the pages.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/shell/page_makers.h"
#include "app/ui/shell/status_message.h"
#include "wx/guarded_dispatch.h"

namespace qz::Tavrin {

class AppContext;
class ApplicationShell;

// Supplies the program's windows over its context at start-up: the part
// imports put into the context, and the page makers returned for the frame.
// The program's entry gives them, so the shell knows no page of its own.
using ProgramWindows = std::function<PageMakers(AppContext&)>;

// The standard library's global locale: the classic one with the user's
// collation and character classes; the C run-time follows the user's locale
// except for numbers, which keep the "C" conventions (a point, no grouping).
void setGlobalLocale();

// Puts XERCESC_NLS_HOME=folder into the environment unless it is set.
void setXercesMessageFolder(const std::wstring& folder);

// Opens the shell's database; a database that cannot be used is shown in the
// box "Фатальная ошибка" with its diagnostics, and false tells start-up to end.
bool openDatabaseOrReport(ApplicationShell& shell);

class TavrinApplication : public wx::GuardedApp {
public:
    // The status message of long operations (status_message.h).
    using Status = StatusMessage;

    explicit TavrinApplication(ProgramWindows windows);
    // Saves the settings, then releases the shell: the mapping's statements,
    // the key generator, the current order, the registry of live objects,
    // the data connection and the key connection, in this order.
    ~TavrinApplication() override;

    // The start-up; false (the program ends) when the database cannot be used.
    bool OnInit() override;
    int OnExit() override;

    ApplicationShell& shell() { return *shell_; }

private:
    void processCommandLine();

    ProgramWindows windows_;
    std::unique_ptr<ApplicationShell> shell_;
};

}  // namespace qz::Tavrin
