#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "meta/class.h"

namespace qz::meta {

// The process-wide map from type name (and run-time type) to descriptor.
// It only grows; it shares ownership of every descriptor it holds.
class ClassRegistry {
public:
    static ClassRegistry& instance();

    // std::invalid_argument when the type name is taken.
    void registerClass(std::shared_ptr<IClass> descriptor);
    // std::invalid_argument when nothing is registered under the name.
    IClass& findClass(const std::wstring& typeName) const;
    IClass& findClassByType(const std::type_info& type) const;
    bool isRegistered(const std::wstring& typeName) const;

private:
    ClassRegistry() = default;

    mutable std::mutex mutex_;
    std::map<std::wstring, std::shared_ptr<IClass>> byName_;
    std::unordered_map<std::type_index, IClass*> byType_;
};

}  // namespace qz::meta
