// The settings file, in the XML persistence format: the string map of the
// settings as the named value "properties".
#include "tools/property_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "meta/container_class.h"
#include "meta/string_class.h"
#include "tools/errors.h"
#include "tools/text.h"
#include "xml_persistence/input_xml_serializer.h"
#include "xml_persistence/output_xml_serializer.h"

namespace qz::tools {
namespace {

using PropertyMapClass = meta::MapClass<meta::StringClass, meta::StringClass>;
const wchar_t* const namedValue = L"properties";

[[noreturn]] void throwFileError(const std::string& path, int error) {
    QZ_THROW(std::runtime_error, L"Не удалось записать файл [%1%]: %2%", path,
             std::string(std::strerror(error)));
}

// The file that a path names after following its symbolic links (also a
// dangling one), so that a save replaces the target and keeps the link.
std::string linkTarget(const std::wstring& fileName) {
    namespace fs = std::filesystem;
    fs::path path(toNarrow(fileName));
    std::error_code error;
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(path, error)); ++hops) {
        const fs::path target = fs::read_symlink(path, error);
        if (error) break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path.string();
}

// A temporary file beside the target: removed unless it has been renamed.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target) : name_(target + ".XXXXXX") {
        std::vector<char> pattern(name_.begin(), name_.end());
        pattern.push_back('\0');
        fd_ = ::mkstemp(pattern.data());
        if (fd_ < 0) throwFileError(target, errno);
        name_ = pattern.data();
    }
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!renamed_) ::unlink(name_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Writes everything and flushes it to the disk, so that the rename
    // never puts an unfinished file in place of the old one.
    void write(const std::string& bytes) {
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t written = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (written < 0 && errno == EINTR) continue;
            if (written < 0) throwFileError(name_, errno);
            done += static_cast<std::size_t>(written);
        }
        if (::fsync(fd_) != 0) throwFileError(name_, errno);
    }
    // The new file keeps the permissions of the one it replaces.
    void copyModeOf(const std::string& target) {
        struct stat old;
        const mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
        if (::fchmod(fd_, mode) != 0) throwFileError(name_, errno);
    }
    void renameTo(const std::string& target) {
        const int closed = ::close(fd_);
        fd_ = -1;
        if (closed != 0) throwFileError(name_, errno);
        if (::rename(name_.c_str(), target.c_str()) != 0) throwFileError(target, errno);
        renamed_ = true;
    }

private:
    std::string name_;
    int fd_ = -1;
    bool renamed_ = false;
};

}  // namespace

void readPropertyFile(const std::wstring& fileName, PropertyMap& properties) {
    xml_persistence::InputXMLSerializer reader(nullptr);
    reader.parse(fileName);
    reader.readNamedValue(namedValue, PropertyMapClass::instance(), &properties);
}

void writePropertyFile(const std::wstring& fileName, const PropertyMap& properties) {
    xml_persistence::OutputXMLSerializer writer(nullptr);
    writer.writeNamedValue(namedValue, PropertyMapClass::instance(),
                           const_cast<PropertyMap*>(&properties));  // writing only reads it
    const std::string target = linkTarget(fileName);
    TemporaryFile file(target);
    file.write(writer.documentText());
    file.copyModeOf(target);
    file.renameTo(target);
}

bool propertyFileExists(const std::wstring& fileName) {
    struct stat status;
    return ::stat(toNarrow(fileName).c_str(), &status) == 0;
}

std::wstring setPropertyFileAside(const std::wstring& fileName) {
    const std::string target = linkTarget(fileName);
    const std::string aside = target + ".bad";
    if (::rename(target.c_str(), aside.c_str()) != 0)
        QZ_THROW(std::runtime_error, L"Не удалось переименовать файл [%1%] в [%2%]: %3%", target,
                 aside, std::string(std::strerror(errno)));
    return toWide(aside);
}

}  // namespace qz::tools
