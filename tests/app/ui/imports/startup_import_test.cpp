// The program started under Xvfb with a task file of the previous version
// on its command line: it imports the file before it opens its database
// and shows the order's content under the project's name.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "app/core/imports/v1_fixtures.h"
#include "support/source_folder.h"
#include "xml_tools/temp_folder.h"

extern char** environ;

namespace qz::Tavrin::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The titles of the top-level windows on the display, as their owners set
// them (UTF-8 "_NET_WM_NAME").
std::vector<std::string> windowTitles() {
    std::vector<std::string> titles;
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display) return titles;
    const Atom name = XInternAtom(display.get(), "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display.get(), "UTF8_STRING", False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display.get(), DefaultRootWindow(display.get()), &root, &parent, &children,
                    &count))
        return titles;
    for (unsigned i = 0; i < count; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* value = nullptr;
        if (XGetWindowProperty(display.get(), children[i], name, 0, 4096, False, utf8, &type,
                               &format, &items, &after, &value) == Success &&
            value) {
            titles.emplace_back(reinterpret_cast<const char*>(value), items);
            XFree(value);
        }
    }
    if (children) XFree(children);
    return titles;
}

bool anyTitleHas(const std::string& text) {
    for (const auto& title : windowTitles())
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

TEST(ProgramTest, ImportsATaskFileNamedOnItsCommandLine) {
    const fs::path build = fs::read_symlink("/proc/self/exe").parent_path().parent_path();
    const fs::path source = qz::testing::sourceTree();
    ASSERT_TRUE(fs::exists(build / "src" / "Tavrin")) << "build the target Tavrin first";
    qz::testing::TempFolder folder;
    const std::string prepare = "'" + (source / "scripts/program_folder.sh").string() + "' '" +
                                (build / "src" / "Tavrin").string() + "' '" +
                                folder.path().string() + "'";
    ASSERT_EQ(std::system(prepare.c_str()), 0);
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

}  // namespace
}  // namespace qz::Tavrin::testing
