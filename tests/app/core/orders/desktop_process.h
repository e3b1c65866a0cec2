#pragma once
// Desktops that work on one database at once, each a process of its own
// with the program's data and connections, as shops run them: the program's
// mappings, key generator and log are one per process, so desktops cannot
// share one. A desktop is a child of the test (fork) that opens the
// database, runs its work and ends with its outcome; the test waits for all
// of them with a deadline.
#include <dirent.h>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "odbc_persistence/user_write.h"

namespace qz::Tavrin::testing {

// How a desktop ended: status 0 when its work went as expected (its report
// then begins with "ok"), and its report line.
struct DesktopOutcome {
    int status = 0;
    std::string report;
};

class DesktopProcesses {
public:
    // Starts a desktop that runs work and ends; work gives the report line,
    // which begins with "ok" when all went as expected.
    void start(const std::function<std::string()>& work) {
        int channel[2];
        if (pipe(channel) != 0) throw std::runtime_error("pipe");
        const pid_t child = fork();
        if (child < 0) throw std::runtime_error("fork");
        if (child == 0) {
            close(channel[0]);
            detachFromParent(channel[1]);
            // The parent's windows, which would show this desktop's waits,
            // are not this one's.
            odbc_persistence::installWriteWaitDisplay(nullptr);
            std::string report;
            try {
                report = work();
            } catch (const std::exception& error) {
                report = std::string("escaped: ") + error.what();
            } catch (...) {
                report = "escaped: unknown";
            }
            const char* bytes = report.data();
            std::size_t left = report.size();
            while (left > 0) {
                const ssize_t written = write(channel[1], bytes, left);
                if (written <= 0) break;
                bytes += written;
                left -= static_cast<std::size_t>(written);
            }
            close(channel[1]);
            // Nothing of the parent's is torn down in the child.
            _exit(report.rfind("ok", 0) == 0 ? 0 : 1);
        }
        close(channel[1]);
        children_.push_back({child, channel[0]});
    }

    // Waits for every desktop, killing those still running at the deadline.
    std::vector<DesktopOutcome> wait(std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        std::vector<DesktopOutcome> outcomes;
        for (const Child& child : children_) {
            DesktopOutcome outcome;
            int status = 0;
            bool ended = true;
            while (waitpid(child.pid, &status, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > deadline) {
                    kill(child.pid, SIGKILL);
                    waitpid(child.pid, &status, 0);
                    ended = false;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            char buffer[4096];
            ssize_t got = 0;
            while ((got = read(child.output, buffer, sizeof buffer)) > 0)
                outcome.report.append(buffer, static_cast<std::size_t>(got));
            close(child.output);
            outcome.status = ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            if (!ended) outcome.report += " (did not end before the deadline)";
            outcomes.push_back(std::move(outcome));
        }
        children_.clear();
        return outcomes;
    }

private:
    // The parent's connections stay the parent's: every file it opened
    // (database files, sockets to the server) reads as /dev/null here, so
    // that what the child frees of the parent's copied objects (a pooled
    // statement, the key generator it replaces) reaches no server session
    // of the parent's. The numbers stay taken, so no file of the child's
    // own is mistaken for one of them.
    static void detachFromParent(int keep) {
        std::vector<int> inherited;
        if (DIR* folder = opendir("/proc/self/fd")) {
            const int own = dirfd(folder);
            while (const dirent* entry = readdir(folder)) {
                const int fd = std::atoi(entry->d_name);
                if (fd > 2 && fd != keep && fd != own) inherited.push_back(fd);
            }
            closedir(folder);
        }
        const int nothing = open("/dev/null", O_RDWR);
        for (const int fd : inherited)
            if (fd != nothing) dup2(nothing, fd);
    }

    struct Child {
        pid_t pid;
        int output;
    };
    std::vector<Child> children_;
};

}  // namespace qz::Tavrin::testing
