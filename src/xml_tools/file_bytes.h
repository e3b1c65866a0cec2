#pragma once
// Reading a whole file that a user or a command line named. Only a regular
// file is read, and only up to a limit: a named pipe would block the
// program, a device such as /dev/zero would fill its memory.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace qz::xml_tools {

// Far above any document or text file the program reads; a file above it
// is refused before anything is read.
inline constexpr std::uint64_t maxReadFileSize = std::uint64_t{256} << 20;

// Why a file was not read; what() and message() give the text for the user.
class file_error : public std::runtime_error {
public:
    explicit file_error(const std::wstring& message);
    const std::wstring& message() const { return message_; }

private:
    std::wstring message_;
};

// A file opened for reading as readFileBytes reads it, read piece by piece:
// a parser given the pieces holds no copy of the whole file.
class FileReader {
public:
    // file_error as readFileBytes when the file is refused.
    explicit FileReader(const std::wstring& path, std::uint64_t limit = maxReadFileSize);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // The file's size when it was opened.
    std::uint64_t size() const { return size_; }
    // Up to size bytes into buffer; 0 at the end. file_error on a read error
    // or when the file has grown past the limit.
    std::size_t read(char* buffer, std::size_t size);

private:
    std::wstring path_;
    std::uint64_t limit_;
    std::uint64_t size_ = 0;
    std::uint64_t read_ = 0;
    int fd_ = -1;
};

// The bytes of the file at path. file_error "Не удалось открыть файл [...]"
// when it does not open, "[...] не является обычным файлом" for a folder,
// pipe, socket or device (also behind a link), "[...] больше ... МБ" above
// limit, "Не удалось прочитать файл [...]" on a read error.
std::string readFileBytes(const std::wstring& path, std::uint64_t limit = maxReadFileSize);

}  // namespace qz::xml_tools
