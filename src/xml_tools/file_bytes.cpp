#include "xml_tools/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "tools/errors.h"
#include "tools/text.h"

namespace qz::xml_tools {
namespace {

[[noreturn]] void refuse(const wchar_t* message, const std::wstring& path) {
    throw file_error(tools::formatMessage(message, path));
}

[[noreturn]] void refuseNotRegular(const std::wstring& path) {
    refuse(L"Файл [%1%] не является обычным файлом (папка, канал или устройство) и не прочитан",
           path);
}

void checkSize(std::uint64_t size, const std::wstring& path, std::uint64_t limit) {
    if (size <= limit) return;
    throw file_error(tools::formatMessage(L"Файл [%1%] больше %2% МБ и не прочитан", path,
                                          limit >> 20));
}

}  // namespace

file_error::file_error(const std::wstring& message)
    : std::runtime_error(tools::toNarrow(message)), message_(message) {}

FileReader::FileReader(const std::wstring& path, std::uint64_t limit) : path_(path), limit_(limit) {
    const std::string name = tools::toNarrow(path);
    // Asked before open(): opening a pipe without a writer would wait for one.
    struct stat status {};
    if (::stat(name.c_str(), &status) != 0) refuse(L"Не удалось открыть файл [%1%]", path);
    if (!S_ISREG(status.st_mode)) refuseNotRegular(path);
    checkSize(static_cast<std::uint64_t>(status.st_size), path, limit);
    // Non-blocking all the same, and asked again of what was opened: the
    // name may have been given to a pipe in between.
    fd_ = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) refuse(L"Не удалось открыть файл [%1%]", path);
    try {
        if (::fstat(fd_, &status) != 0) refuse(L"Не удалось прочитать файл [%1%]", path);
        if (!S_ISREG(status.st_mode)) refuseNotRegular(path);
        checkSize(static_cast<std::uint64_t>(status.st_size), path, limit);
    } catch (...) {
        ::close(fd_);
        throw;
    }
    size_ = static_cast<std::uint64_t>(status.st_size);
}

FileReader::~FileReader() { ::close(fd_); }

std::size_t FileReader::read(char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t count = ::read(fd_, buffer, size);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) refuse(L"Не удалось прочитать файл [%1%]", path_);
        read_ += static_cast<std::uint64_t>(count);
        // A file that grows while it is read is held to the same limit.
        checkSize(read_, path_, limit_);
        return static_cast<std::size_t>(count);
    }
}

std::string readFileBytes(const std::wstring& path, std::uint64_t limit) {
    FileReader file(path, limit);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(file.size()));
    char buffer[1 << 16];
    while (const std::size_t count = file.read(buffer, sizeof buffer)) bytes.append(buffer, count);
    return bytes;
}

}  // namespace qz::xml_tools
