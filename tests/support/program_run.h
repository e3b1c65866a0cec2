#pragma once
// The built program run as a user starts it: its folder prepared as the run
// command prepares it, started as a process of its own and ended by a signal.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qz::testing {

// The program of this build: <build>/src/Tavrin beside <build>/tests.
std::filesystem::path programOfThisBuild();

// The command that prepares `folder` as the run command does; empty when
// this build has no program.
std::string prepareCommand(const std::filesystem::path& folder);

std::string readText(const std::filesystem::path& file);

// How long the program may take to start, in milliseconds: under the
// sanitizers on a busy machine, and its first window comes after the log's
// last start-up line.
constexpr long programStartMs = 60000;

// One start of the program in its folder, its errors in "stderr.txt" there.
// A process still running when the object goes is killed.
class ProgramRun {
public:
    explicit ProgramRun(const std::filesystem::path& folder, std::vector<std::string> arguments = {});
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool spawned() const { return pid_ > 0; }
    // Waits until the program's log holds `line` (the last line of its
    // start-up by default); false after the deadline.
    bool waitForLog(const std::string& line = "Программа запущена") const;
    // Sends the signal and waits for the end: the exit status, -2 for a
    // program ended by a signal, -1 when it had to be killed.
    int end(int signal);
    // Waits for the program to end by itself, calling `eachTick` every
    // 100 ms meanwhile; the exit status as end gives it.
    int waitForEnd(const std::function<void()>& eachTick = {});

private:
    std::filesystem::path folder_;
    pid_t pid_ = 0;
};

}  // namespace qz::testing
