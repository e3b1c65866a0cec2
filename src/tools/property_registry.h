#pragma once
// The settings store: text values under keys "section/name", read from the
// settings file once and written back when the application ends.
#include <map>
#include <string>

namespace qz::tools {

class PropertyRegistry {
public:
    // The process-wide registry; built on "properties.xml" when none is installed.
    static PropertyRegistry& instance();
    // Replaces the process-wide registry (unsaved) by one built on fileName.
    static void install(const std::wstring& fileName);
    // Saves the process-wide registry; every failure is ignored.
    static void savePropertiesAtExit() noexcept;

    // Loads the file; a missing file leaves the registry empty. A file that
    // does not read keeps what was read before the fault and is set aside
    // as "<file>.bad" (see setPropertyFileAside), so that no later save
    // overwrites it; loadWarning() then says so.
    explicit PropertyRegistry(const std::wstring& fileName);
    virtual ~PropertyRegistry() = default;

    // Reads the file's entries; keys already present keep their values.
    void load();
    // Writes every entry to the file, replacing it only once all is written.
    void save() const;

    // section + "/" + name.
    std::wstring makeKey(const std::wstring& name) const;
    // The stored value, inserted empty when the key is absent.
    std::wstring& valueAt(const std::wstring& key);

    // Getters return the default when the key is absent or its text does not parse.
    std::int32_t getInt(const std::wstring& name, std::int32_t defaultValue) const;
    double getDouble(const std::wstring& name, double defaultValue) const;
    bool getBool(const std::wstring& name, bool defaultValue) const;
    std::wstring getString(const std::wstring& name, const std::wstring& defaultValue) const;
    void setInt(const std::wstring& name, std::int32_t value);
    void setDouble(const std::wstring& name, double value);
    void setBool(const std::wstring& name, bool value);
    void setString(const std::wstring& name, const std::wstring& value);

    // What went wrong with the file at construction; empty when it read or was absent.
    const std::wstring& loadWarning() const { return loadWarning_; }
    // Writes the load warning, if any, to the program's log, once. The
    // settings are read before the program enters its working folder,
    // where the log lives: call this after that, never before.
    void logLoadWarning() noexcept;

    const std::map<std::wstring, std::wstring>& properties() const { return properties_; }
    const std::wstring& fileName() const { return fileName_; }

    // The current section, assigned by callers before they read or write its names.
    std::wstring section;

private:
    const std::wstring* find(const std::wstring& name) const;

    std::wstring fileName_;
    std::map<std::wstring, std::wstring> properties_;
    std::wstring loadWarning_;
};

}  // namespace qz::tools
