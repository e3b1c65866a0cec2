/*
 * Starts the built program as a child process, watches its log and collects its exit status. The
 * constructor clears the old log and spawns; callers then wait for a log line and end the child by
 * a signal or let it finish. The process id is the shared state: above zero means a child still to
 * be reaped.
 */
#include "support/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/source_folder.h"

extern char** environ;

namespace qz::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path programOfThisBuild() {
    // Taken from the running test's own path, whatever the current folder: /b/tests/t leads to
    // /b/src/Tavrin.
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "src" / "Tavrin";
}

std::string prepareCommand(const fs::path& folder) {
    const fs::path program = programOfThisBuild();
    if (!fs::exists(program)) return "";
    return "'" + (sourceTree() / "scripts/program_folder.sh").string() + "' '" + program.string() +
           "' '" + folder.string() + "'";
}

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

ProgramRun::ProgramRun(const fs::path& folder, std::vector<std::string> arguments) : folder_(folder) {
    const std::string program = (folder / "Tavrin").string();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const std::string errors = (folder / "stderr.txt").string();
    fs::remove(folder / "qz.log.txt");  // the previous start's, which has the lines waited for
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // A failed spawn leaves pid_ at 0, which makes the other methods return early.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
}

ProgramRun::~ProgramRun() {
    // kill with process id 0 would signal the test's own process group.
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

bool ProgramRun::waitForLog(const std::string& line) const {
    const auto begun = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - begun < std::chrono::milliseconds(programStartMs)) {
        // A log not yet created reads as empty text, so the wait goes on.
        if (readText(folder_ / "qz.log.txt").find(line) != std::string::npos) return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

int ProgramRun::end(int signal) {
    if (pid_ <= 0) return -1;
    kill(pid_, signal);
    return waitForEnd();
}

int ProgramRun::waitForEnd(const std::function<void()>& eachTick) {
    if (pid_ <= 0) return -1;
    // 300 ticks of 100 ms give the program about 30 seconds, plus the time eachTick takes.
    for (int i = 0; i < 300; ++i) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // Once reaped, the id may be given to another process, so the destructor must not kill
            // it.
            pid_ = 0;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        }
        if (eachTick) eachTick();
        std::this_thread::sleep_for(100ms);
    }
    return -1;  // the destructor kills it
}

}  // namespace qz::testing
