/*
 * Holds settings as text in one map and converts numbers and booleans through value domains. The
 * constructor loads the file if it exists and tries to move an unreadable one aside, so that a
 * later save does not overwrite it. Getters fall back to the caller's default, setters change
 * memory alone, and save() hands over the whole map for writing. The process-wide registry is
 * reached through instance(), either put there by install() or made on first use.
 */
#include "tools/property_registry.h"

#include <cfloat>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>

#include "domains/bool_domain.h"
#include "domains/floating_point_domain.h"
#include "domains/integer_domain.h"
#include "domains/domain_errors.h"
#include "tools/errors.h"
#include "tools/logger.h"
#include "tools/property_file.h"

namespace qz::tools {
namespace {

// Guards the installed pointer; the getters and setters do not take it.
std::mutex instanceMutex;
std::unique_ptr<PropertyRegistry> installed;

// Every finite number in the classic form, unchanged.
const domains::FloatingPointDomain& doubleDomain() {
    static const domains::FloatingPointDomain domain(5, L"", DBL_MIN, -DBL_MAX, DBL_MAX, 1);
    return domain;
}

const domains::IntegerDomain& intDomain() {
    static const domains::IntegerDomain domain(L"", INT32_MIN, INT32_MAX);
    return domain;
}

}  // namespace

PropertyRegistry& PropertyRegistry::instance() {
    std::lock_guard<std::mutex> lock(instanceMutex);
    if (!installed) installed = std::make_unique<PropertyRegistry>(L"properties.xml");
    return *installed;
}

void PropertyRegistry::install(const std::wstring& fileName) {
    // Built before locking, so the file is read without holding up instance(), and a failure
    // leaves the old registry in place. The swap destroys the old one, ending the life of
    // references that instance() gave out.
    auto registry = std::make_unique<PropertyRegistry>(fileName);
    std::lock_guard<std::mutex> lock(instanceMutex);
    installed = std::move(registry);
}

void PropertyRegistry::savePropertiesAtExit() noexcept {
    try {
        instance().save();
    } catch (...) {
        // The settings changed in this run are lost; nothing else is.
    }
}

PropertyRegistry::PropertyRegistry(const std::wstring& fileName) : fileName_(fileName) {
    if (!propertyFileExists(fileName)) return;  // a first start: every getter gives its default
    try {
        load();
    } catch (const std::bad_alloc&) {
        // Running out of memory says nothing about the file, so it is not set aside.
        throw;
    } catch (const std::exception& error) {
        // The user's settings are in that file: keep it from the save at exit.
        const std::wstring reason = toWide(error.what());
        // The rename can fail as well; the warning then carries both reasons and construction goes
        // on.
        try {
            const std::wstring aside = setPropertyFileAside(fileName);
            loadWarning_ = formatMessage(
                L"Файл настроек [%1%] не прочитан (%2%) и сохранён как [%3%]", fileName, reason, aside);
        } catch (const std::exception& renaming) {
            loadWarning_ = formatMessage(L"Файл настроек [%1%] не прочитан (%2%); %3%", fileName,
                                         reason, toWide(renaming.what()));
        }
    }
}

void PropertyRegistry::logLoadWarning() noexcept {
    if (loadWarning_.empty()) return;
    Logger::instance().log(loadWarning_);
    loadWarning_.clear();
}

void PropertyRegistry::load() { readPropertyFile(fileName_, properties_); }

void PropertyRegistry::save() const { writePropertyFile(fileName_, properties_); }

std::wstring PropertyRegistry::makeKey(const std::wstring& name) const {
    // Section "view" and name "width" give "view/width"; an empty section still leaves the slash,
    // "/width".
    return section + L"/" + name;
}

// Creates an empty entry for an absent key, which suits the setters; getters use find() so that
// reading adds nothing to the map.
std::wstring& PropertyRegistry::valueAt(const std::wstring& key) { return properties_[key]; }

const std::wstring* PropertyRegistry::find(const std::wstring& name) const {
    const auto entry = properties_.find(makeKey(name));
    // The pointer stays valid across later insertions, as std::map does not move its entries.
    return entry == properties_.end() ? nullptr : &entry->second;
}

std::int32_t PropertyRegistry::getInt(const std::wstring& name, std::int32_t defaultValue) const {
    const std::wstring* text = find(name);
    if (!text) return defaultValue;
    try {
        // Text that the domain rejects counts as absent; it stays in the map until a setter
        // replaces it.
        return intDomain().fromString(*text);
    } catch (const std::logic_error&) {  // the domains' errors; memory exhaustion passes
        return defaultValue;
    }
}

double PropertyRegistry::getDouble(const std::wstring& name, double defaultValue) const {
    const std::wstring* text = find(name);
    if (!text) return defaultValue;
    try {
        return doubleDomain().fromString(*text);
    } catch (const std::logic_error&) {  // the domains' errors; memory exhaustion passes
        return defaultValue;
    }
}

bool PropertyRegistry::getBool(const std::wstring& name, bool defaultValue) const {
    const std::wstring* text = find(name);
    if (!text) return defaultValue;
    try {
        return domains::BoolDomain().fromString(*text);
    } catch (const std::logic_error&) {  // the domains' errors; memory exhaustion passes
        return defaultValue;
    }
}

std::wstring PropertyRegistry::getString(const std::wstring& name,
                                         const std::wstring& defaultValue) const {
    const std::wstring* text = find(name);
    // A stored empty string is returned as it is, not replaced by the default.
    return text ? *text : defaultValue;
}

void PropertyRegistry::setInt(const std::wstring& name, std::int32_t value) {
    valueAt(makeKey(name)) = intDomain().toString(value);
}

void PropertyRegistry::setDouble(const std::wstring& name, double value) {
    // Uses the same domain object that getDouble() reads with, so writing and reading share one
    // set of rules.
    valueAt(makeKey(name)) = doubleDomain().toStorageString(value);
}

void PropertyRegistry::setBool(const std::wstring& name, bool value) {
    valueAt(makeKey(name)) = domains::BoolDomain().toString(value);
}

void PropertyRegistry::setString(const std::wstring& name, const std::wstring& value) {
    valueAt(makeKey(name)) = value;
}

}  // namespace qz::tools
