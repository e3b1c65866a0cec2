#include "app/ui/shell/tavrin_application.h"

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <locale>
#include <utility>

#include <wx/cshelp.h>
#include <wx/filefn.h>

#include "app/core/database/data_source_text.h"
#include "app/core/database/fatal_database_error.h"
#include "app/core/shell/command_line.h"
#include "app/core/shell/command_rules.h"
#include "app/ui/shell/application_shell.h"
#include "app/ui/shell/import_commands.h"
#include "app/ui/shell/main_frame.h"
#include "app/ui/shell/toolkit_texts.h"
#include "dpm/lookup_chooser.h"
#include "tools/logger.h"
#include "tools/property_registry.h"
#include "tools/text.h"
#include "tools/translation.h"
#include "wx/message_sink.h"
#include "wx/resources.h"

namespace qz::Tavrin {
namespace {

// A session that ends (SIGTERM, SIGINT, SIGHUP) closes the frame as a close that cannot be
// refused: settings are saved and the database closed in order.
void closeOnTerminate(int) {
    if (!wxTheApp) return;
    if (wxWindow* top = wxTheApp->GetTopWindow()) top->Close(true);
    // The closed frame is deleted when the loop is next idle: make sure it will be.
    wxWakeUpIdle();
}

}  // namespace

void setGlobalLocale() {
    try {
        const std::locale user("");
        std::locale mixed = std::locale::classic();
        mixed = mixed.combine<std::collate<char>>(user).combine<std::collate<wchar_t>>(user);
        mixed = mixed.combine<std::ctype<char>>(user).combine<std::ctype<wchar_t>>(user);
        std::locale::global(mixed);
    } catch (const std::exception&) {
        std::locale::global(std::locale::classic());  // an unknown user locale: the classic one
    }
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
}

void setXercesMessageFolder(const std::wstring& folder) {
    // setenv copies the text, so nothing has to be kept for the environment.
    ::setenv("XERCESC_NLS_HOME", tools::toNarrow(folder).c_str(), 0);
}

bool openDatabaseOrReport(ApplicationShell& shell) {
    // Read before the attempt: what a failed connection leaves must not change it.
    const std::wstring source = describeDataSource(shell.getHomeDir());
    try {
        shell.openDatabase();
        return true;
    } catch (const fatal_database_error& error) {
        tools::Logger::instance().log(source + L": " + tools::toWide(error.what()));
        // Which database failed matters as much as why: a shop may have several.
        wx::messageSink().show(tools::translate(fatalErrorTitle),
                               source + L"\n\n" +
                                   error.getDiagnostics(),
                               wx::MessageIcon::error);
        return false;
    }
}

TavrinApplication::TavrinApplication(ProgramWindows windows) : windows_(std::move(windows)) {}

TavrinApplication::~TavrinApplication() {
    dpm::destroyLookupChoosers();  // their sizes belong in the file
    tools::PropertyRegistry::savePropertiesAtExit();
    shell_.reset();
}

bool TavrinApplication::OnInit() {
    const std::wstring homeDir = wx::programFolder();
    // The program folder's log whatever folder the program was started from,
    // even for a line written before start-up enters that folder.
    tools::Logger::setProcessLogFile(tools::toNarrow(homeDir + L"qz.log.txt"));
    setXercesMessageFolder(homeDir);
    setGlobalLocale();
    useToolkitRussianTexts();
    tools::PropertyRegistry::install(homeDir + L"properties.xml");

    shell_ = std::make_unique<ApplicationShell>(homeDir);
    PageMakers pages = windows_(*shell_);
    shell_->loadCursors();
    shell_->loadReportList();
    wxHelpProvider::Set(new wxSimpleHelpProvider);  // the toolkit deletes it at exit
    shell_->orders().newOrder();

    auto* frame = new TavrinMainFrame(*shell_, std::move(pages));
    shell_->setMainFrame(frame);
    SetTopWindow(frame);
    // Asked for its client size, the frame is shown at once. Otherwise the
    // toolkit, not knowing yet how wide the window manager's frame is,
    // realises it 2 pixels wide first, and GTK complains that the menu bar
    // got less than its natural width (a Gtk-CRITICAL line at every start).
    frame->SetClientSize(frame->GetClientSize());
    frame->Show();
    // The window manager places the frame only once the main loop runs.
    wx::ScopedScreenCentredBoxes startUpBoxes;

    processCommandLine();
    wxSetWorkingDirectory(homeDir);
    // A settings file that did not read was set aside: say so in the log.
    tools::PropertyRegistry::instance().logLoadWarning();
    if (!openDatabaseOrReport(*shell_)) {
        frame->Destroy();
        return false;
    }
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // Ctrl+C in the terminal and a closed terminal end the session like a
    // logout: settings saved, database closed.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) SetSignalHandler(signal, &closeOnTerminate);
    tools::Logger::instance().log(tools::translate(L"Программа запущена"));
    return true;
}

int TavrinApplication::OnExit() {
    // Before the toolkit deletes the windows left and before the settings
    // are written: a chooser's owner may outlive the frame.
    dpm::destroyLookupChoosers();
    tools::PropertyRegistry::savePropertiesAtExit();
    return wx::GuardedApp::OnExit();
}

void TavrinApplication::processCommandLine() {
    std::vector<std::wstring> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(argv[i].ToStdWstring());
    // Shown like an import from the menu: the order's content under its new label.
    if (const auto file = previousVersionTaskFile(arguments); file && importFromV1File(*shell_, *file))
        if (auto* frame = shell_->getMainFrame()) frame->showPage(commands::orderContent);
}

}  // namespace qz::Tavrin
