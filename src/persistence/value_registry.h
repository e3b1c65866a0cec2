#pragma once
// Registries of live objects by class type name and key, through which
// serializers write each shared record once and read it back once.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace qz::persistence {

class IValueRegistry {
public:
    virtual bool contains(const std::wstring& typeName, std::int32_t key) const = 0;
    virtual std::shared_ptr<void> find(const std::wstring& typeName, std::int32_t key) const = 0;
    virtual ~IValueRegistry() = default;
};

// A save or a load asks about every object of a graph several times: hashed
// by name and key, an answer costs no walk down a tree of thousands of keys.
template <class Pointer>
using ObjectsByClass = std::unordered_map<std::wstring, std::unordered_map<std::int32_t, Pointer>>;

// Holds its objects alive.
class ControlledValueRegistry : public IValueRegistry {
public:
    bool contains(const std::wstring& typeName, std::int32_t key) const override;
    std::shared_ptr<void> find(const std::wstring& typeName, std::int32_t key) const override;
    // std::invalid_argument when the object is registered already.
    void add(const std::wstring& typeName, std::int32_t key, std::shared_ptr<void> object);
    // Calls visit(typeName, object) for every object held.
    template <class Visit>
    void forEach(Visit visit) const {
        for (const auto& [typeName, byKey] : objects_)
            for (const auto& entry : byKey) visit(typeName, entry.second);
    }

private:
    ObjectsByClass<std::shared_ptr<void>> objects_;
};

// Observes its objects; an entry whose object was deleted stays, expired,
// and may be replaced.
class WeakControlledValueRegistry : public IValueRegistry {
public:
    bool contains(const std::wstring& typeName, std::int32_t key) const override;
    std::shared_ptr<void> find(const std::wstring& typeName, std::int32_t key) const override;
    void add(const std::wstring& typeName, std::int32_t key, const std::shared_ptr<void>& object);
    // Drops the entry of that class and key when it observes object or no
    // live object: a key taken back no longer stands for it.
    void drop(const std::wstring& typeName, std::int32_t key, const void* object);
    // Takes every live object of newer, in place of any entry of the same
    // class and key here, live or not: objects read anew stand for their rows.
    void replaceWith(const WeakControlledValueRegistry& newer);
    // Takes every live object of other whose class and key have no live entry here.
    void addMissing(const WeakControlledValueRegistry& other);
    // Calls visit(typeName, object) for every live object observed.
    template <class Visit>
    void forEachLive(Visit visit) const {
        for (const auto& [typeName, byKey] : objects_)
            for (const auto& entry : byKey)
                if (std::shared_ptr<void> object = entry.second.lock()) visit(typeName, std::move(object));
    }

private:
    ObjectsByClass<std::weak_ptr<void>> objects_;
};

// Two registries, either possibly empty; the first wins.
class UnionValueRegistry : public IValueRegistry {
public:
    UnionValueRegistry(std::shared_ptr<IValueRegistry> first, std::shared_ptr<IValueRegistry> second);
    bool contains(const std::wstring& typeName, std::int32_t key) const override;
    std::shared_ptr<void> find(const std::wstring& typeName, std::int32_t key) const override;

private:
    std::shared_ptr<IValueRegistry> first_;
    std::shared_ptr<IValueRegistry> second_;
};

}  // namespace qz::persistence
