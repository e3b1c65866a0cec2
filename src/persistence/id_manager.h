#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "meta/class.h"

namespace qz::persistence {

class IdSupport;

// The identity of any described object: the key of a persistent record
// (taken now when it has none), else a number of the object itself.
class IdManager {
public:
    static IdManager& instance();

    std::int32_t identify(const meta::IClass& descriptor, void* object) const;
    // The key of a persistent record as it stands: 0 when it has none yet
    // (nothing is drawn), no value for an object that has no key part.
    std::optional<std::int32_t> peekKey(const meta::IClass& descriptor, void* object) const;
    // The key sequence that a persistent record draws its key from (the type
    // name of its own class); empty for an object that has no key part.
    std::wstring keySequence(const meta::IClass& descriptor, void* object) const;
    // Takes key back from a persistent record that holds it: it has none
    // again, and the next request draws a new one.
    void forgetKey(const meta::IClass& descriptor, void* object, std::int32_t key) const;
    // The key part of a persistent record; null for an object without one.
    IdSupport* keyPart(const meta::IClass& descriptor, void* object) const;

    // The number of an object that has no key: the same for one object while
    // it lives, different for objects alive together, and never a key (< 0).
    static std::int32_t objectNumber(const void* object);
};

}  // namespace qz::persistence
