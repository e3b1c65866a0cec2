// The program started under Xvfb with a task file of the previous version
// on its command line: it imports the file before it opens its database
// and shows the order's content under the project's name.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include <wx/uiaction.h>

#include "app/core/imports/v1_fixtures.h"
#include "support/screen_reads.h"
#include "support/source_folder.h"
#include "support/window_manager.h"
#include "support/wx_test.h"
#include "xml_tools/temp_folder.h"

extern char** environ;

namespace qz::Tavrin::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The title of the window the manager made active, empty for none.
std::string activeTitle() {
    const auto active = wx::testing::screenAt(wxPoint()).active;
    return active ? active->title : std::string();
}

// The windows on the screen and the active one, for a failure's message.
std::string shownWindows() {
    std::string text;
    for (const auto& title : wx::testing::screenTitles()) text += "\"" + title + "\" ";
    return text + "; active: " + wx::testing::describe(wx::testing::screenAt(wxPoint()).active);
}

bool anyTitleHas(const std::string& text) {
    for (const auto& title : wx::testing::screenTitles())
        if (title.find(text) != std::string::npos) return true;
    return false;
}

class ProgramProcess {
public:
    ProgramProcess(const fs::path& program, const std::vector<std::string>& arguments) {
        std::vector<std::string> texts = {program.string()};
        texts.insert(texts.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& text : texts) argv.push_back(text.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, texts[0].c_str(), nullptr, nullptr, argv.data(), environ) != 0)
            pid_ = 0;
    }
    ~ProgramProcess() {
        if (pid_ == 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }

    bool started() const { return pid_ != 0; }

    // Ends the session as a desktop does; the exit status, -1 when it did not end.
    int terminate() {
        kill(pid_, SIGTERM);
        for (int i = 0; i < 300; ++i, std::this_thread::sleep_for(100ms)) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
            }
        }
        return -1;
    }

private:
    pid_t pid_ = 0;
};

// A program folder prepared as the README's command prepares it.
::testing::AssertionResult prepareProgramFolder(const fs::path& folder) {
    const fs::path build = fs::read_symlink("/proc/self/exe").parent_path().parent_path();
    const fs::path source = qz::testing::sourceTree();
    if (!fs::exists(build / "src" / "Tavrin"))
        return ::testing::AssertionFailure() << "build the target Tavrin first";
    const std::string prepare = "'" + (source / "scripts/program_folder.sh").string() + "' '" +
                                (build / "src" / "Tavrin").string() + "' '" + folder.string() + "'";
    if (std::system(prepare.c_str()) != 0)
        return ::testing::AssertionFailure() << "the program folder was not prepared";
    return ::testing::AssertionSuccess();
}

std::string logOf(const qz::testing::TempFolder& folder) {
    return qz::testing::TempFolder::read(folder.file("qz.log.txt"));
}

// Waits up to the deadline for the condition; whether it came.
bool waitFor(const std::function<bool()>& condition, std::chrono::seconds deadline) {
    const auto started = std::chrono::steady_clock::now();
    while (!condition()) {
        if (std::chrono::steady_clock::now() - started > deadline) return false;
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

TEST(ProgramTest, ImportsATaskFileNamedOnItsCommandLine) {
    qz::testing::TempFolder folder;
    ASSERT_TRUE(prepareProgramFolder(folder.path()));
    V1Task task;
    task.name = "'Шкаф-купе 3'";
    qz::testing::TempFolder::write(folder.file("Шкаф.TV"), task.text());

    ProgramProcess program(folder.file("Tavrin"), {folder.file("Шкаф.TV").string()});
    ASSERT_TRUE(program.started());
    const std::string expected = "Tavrin Pro - [Шкаф-купе 3] - Состав заказа";
    const auto started = std::chrono::steady_clock::now();
    while (!anyTitleHas(expected) && std::chrono::steady_clock::now() - started < 60s)
        std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(anyTitleHas(expected)) << "no window titled " << expected;
    EXPECT_FALSE(anyTitleHas("Ошибка"));
    // The import came before the database: the start ends with its last
    // line logged, after which the program answers the end of a session.
    while (qz::testing::TempFolder::read(folder.file("qz.log.txt")).find("Программа запущена") ==
               std::string::npos &&
           std::chrono::steady_clock::now() - started < 90s)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(program.terminate(), 0);
}

// A task file that is no regular file (a pipe nobody writes, a link to an
// endless device) or one above the size limit is not read: the start-up
// shows why in the box "Ошибка" and goes on once it is answered.
TEST(ProgramTest, ATaskFileThatIsNoFileIsRefusedAndTheStartGoesOn) {
    wx::testing::ScopedWindowManager manager;  // the box takes the focus for the key
    ASSERT_TRUE(manager.running());
    qz::testing::TempFolder folder;
    ASSERT_TRUE(prepareProgramFolder(folder.path()));
    ASSERT_EQ(::mkfifo(folder.file("pipe.tv").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder.file("zero.tv"));
    qz::testing::TempFolder::write(folder.file("large.tv"), "");
    fs::resize_file(folder.file("large.tv"), (std::uint64_t{257} << 20));  // sparse
    const std::pair<const char*, const char*> cases[] = {
        {"pipe.tv", "не является обычным файлом"},
        {"zero.tv", "не является обычным файлом"},
        {"large.tv", "больше 256 МБ"},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        ProgramProcess program(folder.file("Tavrin"), {folder.file(name).string()});
        ASSERT_TRUE(program.started());
        ASSERT_TRUE(waitFor([] { return anyTitleHas("Ошибка"); }, 60s)) << "no box Ошибка";
        // The log has the error shown, with the file's name.
        EXPECT_TRUE(waitFor([&] { return logOf(folder).find(expected) != std::string::npos; }, 10s))
            << logOf(folder);
        EXPECT_NE(logOf(folder).find(name), std::string::npos);
        // OK answered with Enter once the box has the focus (again while it
        // stays, for a key that came before the box was ready for it, and
        // asked to be made active as a user's click asks). A box that still
        // stays is closed by its title bar's close box, with what the screen
        // showed in the test's output. Either way the start goes on to its
        // end and the database.
        const wxString box = wxString::FromUTF8("Ошибка");
        for (int tries = 0; tries < 3 && anyTitleHas("Ошибка"); ++tries) {
            if (!waitFor([] { return activeTitle() == "Ошибка"; }, 5s)) {
                wx::testing::requestActivation(box, wx::testing::WindowOwner::anyProcess);
                if (!waitFor([] { return activeTitle() == "Ошибка"; }, 10s)) continue;
            }
            wx::testing::yieldFor(200);
            wxUIActionSimulator().Char(WXK_RETURN);
            waitFor([] { return !anyTitleHas("Ошибка"); }, 5s);
        }
        if (anyTitleHas("Ошибка")) {
            std::cout << "the box stayed through three tries of Enter; closed by its close box. On the screen: "
                      << shownWindows() << std::endl;
            wx::testing::requestClose(box);
            waitFor([] { return !anyTitleHas("Ошибка"); }, 30s);
        }
        EXPECT_FALSE(anyTitleHas("Ошибка")) << "on the screen: " << shownWindows();
        EXPECT_TRUE(waitFor(
            [&] { return logOf(folder).find("Программа запущена") != std::string::npos; }, 60s))
            << logOf(folder);
        EXPECT_TRUE(anyTitleHas("Tavrin Pro"));
        EXPECT_EQ(program.terminate(), 0);
    }
}

}  // namespace
}  // namespace qz::Tavrin::testing
