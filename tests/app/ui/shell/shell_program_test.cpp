// The program itself under Xvfb: prepared in a fresh folder as the run
// command does, it creates its database, shows its frame and exits cleanly
// (settings saved) when its session ends; a second start keeps the database.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <wx/frame.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "support/program_run.h"
#include "support/screen_reads.h"
#include "support/window_manager.h"
#include "xml_tools/temp_folder.h"

namespace qz::Tavrin::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using qz::testing::prepareCommand;
using qz::testing::readText;

// Starts the program, waits until its log holds `started` and then ends it:
// by the signal, or (signal 0) by pressing Enter at the screen's centre,
// where its box stands, until it ends. The exit status, -2 for a program
// ended by a signal, or -1 on a timeout.
int runOnce(const fs::path& folder, int signal = SIGTERM,
            const char* started = "Программа запущена") {
    qz::testing::ProgramRun program(folder);
    if (!program.spawned()) return -1;
    // The last line of start-up comes once the signals are taken.
    program.waitForLog(started);
    if (signal != 0) return program.end(signal);
    return program.waitForEnd([] {
        // The keyboard follows the pointer: no window manager runs here.
        wxUIActionSimulator keys;
        keys.MouseMove(wxGetDisplaySize().GetWidth() / 2, wxGetDisplaySize().GetHeight() / 2);
        keys.Char(WXK_RETURN);
    });
}

TEST(ProgramTest, StartsOnAFreshFolderAndEndsCleanly) {
    qz::testing::TempFolder folder;
    const std::string prepare = prepareCommand(folder.path());
    ASSERT_FALSE(prepare.empty()) << "build the target Tavrin first";
    ASSERT_EQ(std::system(prepare.c_str()), 0);
    const std::string dsn = readText(folder.file("Tavrin.dsn"));
    EXPECT_NE(dsn.find("Driver=SQLite3"), std::string::npos);
    EXPECT_TRUE(fs::exists(folder.file("reports.xml")));
    EXPECT_TRUE(fs::exists(folder.file("cutmaps.xsl")));  // the report list's stylesheets beside it
    EXPECT_TRUE(fs::exists(folder.file("res/help/Tavrin.hhp")));

    {
        const int status = runOnce(folder.path());
        EXPECT_EQ(status, 0) << readText(folder.file("stderr.txt")) << readText(folder.file("qz.log.txt"));
    }
    EXPECT_TRUE(fs::exists(folder.file("Tavrin.db")));
    // The frame wrote its sash position and the settings reached their file at exit.
    EXPECT_NE(readText(folder.file("properties.xml")).find("TavrinMainFrame/sashPosition"),
              std::string::npos);
    const auto size = fs::file_size(folder.file("Tavrin.db"));

    // Prepared and started again: the same data source and database.
    ASSERT_EQ(std::system(prepare.c_str()), 0);
    EXPECT_EQ(readText(folder.file("Tavrin.dsn")), dsn);
    {
        const int status = runOnce(folder.path());
        EXPECT_EQ(status, 0) << readText(folder.file("stderr.txt")) << readText(folder.file("qz.log.txt"));
    }
    EXPECT_GE(fs::file_size(folder.file("Tavrin.db")), size);
    EXPECT_NE(readText(folder.file("qz.log.txt")).find("Обновление #1 структуры БД прервано"),
              std::string::npos);  // the second start found the schema in place
}

// Ctrl+C in the terminal ends the session like a logout; a settings file
// that does not read is set aside, and that start's log says so.
TEST(ProgramTest, InterruptSavesTheSettingsAndABadSettingsFileIsKeptAside) {
    qz::testing::TempFolder folder;
    const std::string prepare = prepareCommand(folder.path());
    ASSERT_FALSE(prepare.empty()) << "build the target Tavrin first";
    ASSERT_EQ(std::system(prepare.c_str()), 0);
    const std::string damaged = "<Serialized><broken";
    std::ofstream(folder.file("properties.xml"), std::ios::binary) << damaged;

    // Started from another folder: the log is still the program folder's.
    qz::testing::TempFolder elsewhere;
    const fs::path before = fs::current_path();
    fs::current_path(elsewhere.path());
    const int status = runOnce(folder.path(), SIGINT);
    fs::current_path(before);
    EXPECT_EQ(status, 0) << readText(folder.file("stderr.txt"));
    EXPECT_FALSE(fs::exists(elsewhere.path() / "qz.log.txt"));

    EXPECT_EQ(readText(folder.file("properties.xml.bad")), damaged);
    EXPECT_NE(readText(folder.file("properties.xml")).find("TavrinMainFrame/sashPosition"),
              std::string::npos);
    const std::string log = readText(folder.file("qz.log.txt"));
    EXPECT_NE(log.find("properties.xml.bad"), std::string::npos) << log;
}

// A database that cannot be used: the fatal box, and once it is answered
// the program ends with its settings saved.
TEST(ProgramTest, FatalDatabaseErrorEndsWithTheSettingsSaved) {
    qz::testing::TempFolder folder;
    const std::string prepare = prepareCommand(folder.path());
    ASSERT_FALSE(prepare.empty()) << "build the target Tavrin first";
    ASSERT_EQ(std::system(prepare.c_str()), 0);
    std::ofstream(folder.file("Tavrin.dsn"), std::ios::binary)
        << "[ODBC]\nDriver=SQLite3\nDatabase=/nonexistent/folder/Tavrin.db\n";
    // The simulated keys want a window of this process to work from.
    auto* corner = new wxFrame(nullptr, wxID_ANY, "", wxPoint(0, 0), wxSize(40, 30));
    corner->Show();
    EXPECT_NE(runOnce(folder.path(), 0, "База данных: /nonexistent/folder/Tavrin.db:"), -1)
        << readText(folder.file("stderr.txt"));
    corner->Destroy();
    EXPECT_FALSE(fs::exists(folder.file("Tavrin.db")));
    EXPECT_NE(readText(folder.file("properties.xml")).find("TavrinMainFrame/sashPosition"),
              std::string::npos);
    EXPECT_EQ(readText(folder.file("qz.log.txt")).find("Программа запущена"), std::string::npos);
}

// The screen rectangle of the shown window whose title is `title` among the
// windows the manager keeps; empty when there is none.
wxRect managedWindowTitled(const std::string& title) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return {};
    const Window root = DefaultRootWindow(display);
    const Atom clients = XInternAtom(display, "_NET_CLIENT_LIST", False);
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    wxRect found;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, root, clients, 0, 1024, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success && data) {
        const auto* windows = reinterpret_cast<Window*>(data);
        for (unsigned long i = 0; i < count && found.IsEmpty(); ++i) {
            unsigned char* text = nullptr;
            unsigned long length = 0;
            if (XGetWindowProperty(display, windows[i], name, 0, 256, False, utf8, &type, &format,
                                   &length, &after, &text) == Success && text) {
                XWindowAttributes attributes;
                int x = 0, y = 0;
                Window child = 0;
                if (title == reinterpret_cast<char*>(text) &&
                    XGetWindowAttributes(display, windows[i], &attributes) &&
                    XTranslateCoordinates(display, windows[i], root, 0, 0, &x, &y, &child))
                    found = wxRect(x, y, attributes.width, attributes.height);
                XFree(text);
            }
        }
        XFree(data);
    }
    XCloseDisplay(display);
    return found;
}

// Under a window manager: a task file named on the command line that does
// not import shows its box from start-up, before the manager has placed the
// frame; the box stands centred on the screen, not at the frame's corner.
// And the start writes no GTK complaint about a control given too little room.
TEST(ProgramTest, AStartUpBoxStandsCentredAndTheStartIsQuiet) {
    qz::testing::TempFolder folder;
    const std::string prepare = prepareCommand(folder.path());
    ASSERT_FALSE(prepare.empty()) << "build the target Tavrin first";
    ASSERT_EQ(std::system(prepare.c_str()), 0);
    const std::string task = folder.file("broken.tv").string();
    std::ofstream(task, std::ios::binary) << "not a task file";
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());

    qz::testing::ProgramRun program(folder.path(), {task});
    ASSERT_TRUE(program.spawned());

    wxRect box;
    const auto begun = std::chrono::steady_clock::now();
    while (box.IsEmpty() && std::chrono::steady_clock::now() - begun < 60s) {
        std::this_thread::sleep_for(100ms);
        box = managedWindowTitled("Ошибка");
    }
    EXPECT_FALSE(box.IsEmpty()) << readText(folder.file("stderr.txt"));
    if (!box.IsEmpty()) {
        // Placed by the manager: two reads the same, and given the keyboard.
        wxRect before;
        for (int i = 0; i < 200 && (box.IsEmpty() || box != before); ++i) {
            before = box;
            std::this_thread::sleep_for(100ms);
            box = managedWindowTitled("Ошибка");
        }
        wx::testing::waitActiveWindow([](const std::string& title) { return title == "Ошибка"; });
        const wxSize screen = wxGetDisplaySize();
        // The manager's title bar sits above the box's own window.
        EXPECT_NEAR(box.x + box.width / 2, screen.x / 2, 4) << box.x << "," << box.y;
        EXPECT_NEAR(box.y + box.height / 2, screen.y / 2, 20) << box.x << "," << box.y;
        wxUIActionSimulator().Char(WXK_RETURN);  // the manager gave the box the keyboard
    }
    program.waitForLog();
    EXPECT_EQ(program.end(SIGTERM), 0);
    const std::string complaints = readText(folder.file("stderr.txt"));
    EXPECT_EQ(complaints.find("Gtk-CRITICAL"), std::string::npos) << complaints;
}

// The program itself on a desktop of another language: F1 opens the help
// viewer, whose title the toolkit writes from its Russian catalogue.
TEST(ProgramTest, F1OpensTheHelpTitledInRussianUnderAnEnglishLocale) {
    qz::testing::TempFolder folder;
    const std::string prepare = prepareCommand(folder.path());
    ASSERT_FALSE(prepare.empty()) << "build the target Tavrin first";
    ASSERT_EQ(std::system(prepare.c_str()), 0);
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());

    // The started program's environment: an English desktop.
    const char* const desktop = std::getenv("LC_ALL");
    const std::optional<std::string> saved = desktop ? std::optional<std::string>(desktop) : std::nullopt;
    ::setenv("LC_ALL", "C.UTF-8", 1);
    qz::testing::ProgramRun program(folder.path());
    if (saved) ::setenv("LC_ALL", saved->c_str(), 1); else ::unsetenv("LC_ALL");
    ASSERT_TRUE(program.spawned());

    ASSERT_TRUE(program.waitForLog()) << readText(folder.file("stderr.txt"));
    ASSERT_TRUE(wx::testing::waitActiveWindow(
        [](const std::string& title) { return title.rfind("Tavrin Pro", 0) == 0; }));
    wxUIActionSimulator().Char(WXK_F1);  // the manager gave the frame the keyboard
    EXPECT_TRUE(wx::testing::waitActiveWindow(
        [](const std::string& title) { return title == "Справка: Tavrin Pro"; }));
    EXPECT_EQ(program.end(SIGTERM), 0) << readText(folder.file("stderr.txt"));
}

}  // namespace
}  // namespace qz::Tavrin::testing
