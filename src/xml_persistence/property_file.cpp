// The settings file, in the XML persistence format: the string map of the
// settings as the named value "properties".
#include "tools/property_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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
    const std::string target = toNarrow(fileName);
    TemporaryFile file(target);
    file.write(writer.documentText());
    file.copyModeOf(target);
    file.renameTo(target);
}

}  // namespace qz::tools
