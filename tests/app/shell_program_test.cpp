// The program itself under Xvfb: prepared in a fresh folder as the run
// command does, it creates its database, shows its frame and exits cleanly
// (settings saved) when its session ends; a second start keeps the database.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "xml_tools/temp_folder.h"

extern char** environ;

namespace qz::Tavrin::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path sourceFolder() { return fs::path(__FILE__).parent_path().parent_path().parent_path(); }

// The program of this build: <build>/src/Tavrin beside <build>/tests.
fs::path programOfThisBuild() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "src" / "Tavrin";
}

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts the program, waits until its log shows the database upgraded and
// then ends its session; the exit status, or -1 on a timeout.
int runOnce(const fs::path& folder) {
    const std::string program = (folder / "Tavrin").string();
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const std::string errors = (folder / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    const auto log = folder / "qz.log.txt";
    const std::size_t logged = readText(log).size();  // what earlier starts wrote
    const auto started = std::chrono::steady_clock::now();
    // Started: the last of the upgrades is logged, then the loop runs.
    while (std::chrono::steady_clock::now() - started < 60s &&
           readText(log).find("#7", logged) == std::string::npos)
        std::this_thread::sleep_for(100ms);
    std::this_thread::sleep_for(2s);
    kill(pid, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        std::this_thread::sleep_for(100ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

TEST(ProgramTest, StartsOnAFreshFolderAndEndsCleanly) {
    const fs::path program = programOfThisBuild();
    ASSERT_TRUE(fs::exists(program)) << program << ": build the target Tavrin first";
    qz::testing::TempFolder folder;
    const std::string prepare = "'" + (sourceFolder() / "scripts/program_folder.sh").string() + "' '" +
                                program.string() + "' '" + folder.path().string() + "'";
    ASSERT_EQ(std::system(prepare.c_str()), 0);
    const std::string dsn = readText(folder.file("Tavrin.dsn"));
    EXPECT_NE(dsn.find("Driver=SQLite3"), std::string::npos);
    EXPECT_TRUE(fs::exists(folder.file("reports.xml")));
    EXPECT_TRUE(fs::exists(folder.file("cutmaps.xsl")));  // the report list's stylesheets beside it
    EXPECT_TRUE(fs::exists(folder.file("res/help/Tavrin.hhp")));

    EXPECT_EQ(runOnce(folder.path()), 0) << readText(folder.file("stderr.txt"));
    EXPECT_TRUE(fs::exists(folder.file("Tavrin.db")));
    // The frame wrote its sash position and the settings reached their file at exit.
    EXPECT_NE(readText(folder.file("properties.xml")).find("TavrinMainFrame/sashPosition"),
              std::string::npos);
    const auto size = fs::file_size(folder.file("Tavrin.db"));

    // Prepared and started again: the same data source and database.
    ASSERT_EQ(std::system(prepare.c_str()), 0);
    EXPECT_EQ(readText(folder.file("Tavrin.dsn")), dsn);
    EXPECT_EQ(runOnce(folder.path()), 0) << readText(folder.file("stderr.txt"));
    EXPECT_GE(fs::file_size(folder.file("Tavrin.db")), size);
    EXPECT_NE(readText(folder.file("qz.log.txt")).find("Обновление #1 структуры БД прервано"),
              std::string::npos);  // the second start found the schema in place
}

}  // namespace
}  // namespace qz::Tavrin::testing
