#include "xml_tools/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "tools/errors.h"
#include "tools/text.h"

namespace qz::xml_tools {
namespace {

// The one owner of a file descriptor.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }

private:
    int fd_;
};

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

std::string readFileBytes(const std::wstring& path, std::uint64_t limit) {
    const std::string name = tools::toNarrow(path);
    // Asked before open(): opening a pipe without a writer would wait for one.
    struct stat status {};
    if (::stat(name.c_str(), &status) != 0) refuse(L"Не удалось открыть файл [%1%]", path);
    if (!S_ISREG(status.st_mode)) refuseNotRegular(path);
    checkSize(static_cast<std::uint64_t>(status.st_size), path, limit);
    // Non-blocking all the same, and asked again of what was opened: the
    // name may have been given to a pipe in between.
    const FileDescriptor file(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) refuse(L"Не удалось открыть файл [%1%]", path);
    if (::fstat(file.get(), &status) != 0) refuse(L"Не удалось прочитать файл [%1%]", path);
    if (!S_ISREG(status.st_mode)) refuseNotRegular(path);
    checkSize(static_cast<std::uint64_t>(status.st_size), path, limit);

    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t read = ::read(file.get(), buffer, sizeof buffer);
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) refuse(L"Не удалось прочитать файл [%1%]", path);
        if (read == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(read));
        // A file that grows while it is read is held to the same limit.
        checkSize(bytes.size(), path, limit);
    }
    return bytes;
}

}  // namespace qz::xml_tools
