/*
 * Writes time-stamped UTF-8 lines to a file under a mutex and flushes after each. The process log
 * is made at the first instance() call from a stored path, which setProcessLogFile can change
 * before or after. A null file_ means silence: a failed open or write leaves it so, and log() then
 * returns without writing.
 */
#include "tools/logger.h"

#include <cstdio>

#include "tools/clock.h"
#include "tools/text.h"

namespace qz::tools {

namespace {

std::string& processLogPath() {
    static std::string path = "qz.log.txt";
    return path;
}

// Tells setProcessLogFile whether a log already exists and must be reopened; until then storing
// the path is enough.
bool processLogMade = false;

}  // namespace

Logger& Logger::instance() {
    static Logger log(processLogPath());
    processLogMade = true;
    return log;
}

void Logger::setProcessLogFile(const std::string& path) {
    processLogPath() = path;
    if (processLogMade) instance().reopen(path);
}

void Logger::reopen(const std::string& path) noexcept {
    std::lock_guard<std::mutex> lock(mutex_);
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "wb");
}

Logger::Logger(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {}

Logger::~Logger() {
    if (file_) std::fclose(file_);
}

std::string logTimePrefix(const std::tm& localTime) {
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "[%02d:%02d:%02d] ", localTime.tm_hour,
                  localTime.tm_min, localTime.tm_sec);
    return prefix;
}

void Logger::log(const std::wstring& line) noexcept {
    try {
        // Converted before locking to keep the lock short. The time is read under the lock, so
        // prefixes are taken in the order the lines are written.
        const std::string body = toNarrow(line) + '\n';
        std::lock_guard<std::mutex> lock(mutex_);
        if (!file_) return;
        const std::string text = logTimePrefix(clock::localTime(clock::nowSeconds())) + body;
        if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() ||
            std::fflush(file_) != 0) {
            // A write error silences the log for the rest of the run.
            std::fclose(file_);
            file_ = nullptr;
        }
    } catch (...) {
        // Out of memory: the line is lost, the program goes on.
    }
}

void logSwallowed(const std::wstring& where, const std::exception_ptr& error) noexcept {
    try {
        std::wstring text = where + L": ";
        try {
            // rethrow_exception must not get a null pointer; with a null error the line ends after
            // the colon.
            if (error) std::rethrow_exception(error);
        } catch (const std::exception& e) {
            text += toWide(e.what());
        } catch (...) {
            text += L"неизвестная ошибка";
        }
        Logger::instance().log(text);
    } catch (...) {
    }
}

}  // namespace qz::tools
