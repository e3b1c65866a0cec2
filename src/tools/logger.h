#pragma once
// The program's one log, "qz.log.txt" (in the working directory unless the
// program names its own place before the first line): UTF-8 lines,
// each "[hh:mm:ss] text" ending in LF. Logging never throws and never stops
// the program; a log that cannot be written stays silent.
#include <cstdio>
#include <exception>
#include <mutex>
#include <string>

namespace qz::tools {

class Logger {
public:
    // The process-wide log on "qz.log.txt", opened (and truncated) on first use.
    static Logger& instance();
    // Puts the process-wide log at path (truncated), whatever the working
    // folder: called first thing at start-up, before any line is written.
    static void setProcessLogFile(const std::string& path);

    // A log on a file of its own (truncated).
    explicit Logger(const std::string& path);
    virtual ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // Writes the time prefix, the line and a line break, and flushes, as one step.
    void log(const std::wstring& line) noexcept;

    bool isOpen() const noexcept { return file_ != nullptr; }

private:
    void reopen(const std::string& path) noexcept;

    std::mutex mutex_;
    std::FILE* file_ = nullptr;
};

// "[hh:mm:ss] " for a local time of day.
std::string logTimePrefix(const std::tm& localTime);

// Writes what a destructor or cleanup swallowed: where, then the error's text.
void logSwallowed(const std::wstring& where, const std::exception_ptr& error) noexcept;

}  // namespace qz::tools
