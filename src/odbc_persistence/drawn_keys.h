#pragma once
// The keys that a write gave to objects which had none. A write that did not
// go through (rolled back) takes them back, so that no later save of those
// objects takes a row stored under the same key meanwhile, by another
// desktop whose key source handed it out too, for their own: a key drawn
// only now was never given to a row of theirs. A write whose outcome is
// unknown (its commit got no answer) keeps them: its repeat finds its own
// row, if stored.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "meta/aggregate_class.h"
#include "persistence/value_registry.h"

namespace qz::odbc_persistence {

class DrawnKeys {
public:
    // While it lives, the keys given on this thread are noted here (in the
    // one made last, when they nest).
    DrawnKeys();
    ~DrawnKeys();
    DrawnKeys(const DrawnKeys&) = delete;
    DrawnKeys& operator=(const DrawnKeys&) = delete;

    // Notes, when a write is noting, that object (of record's class) was
    // given key now and, if registry is given, entered in it under typeName.
    static void note(const meta::IAggregateClass& record, const std::shared_ptr<void>& object, std::int32_t key,
                     const std::shared_ptr<persistence::WeakControlledValueRegistry>& registry,
                     const std::wstring& typeName);

    // Every object noted that is still alive and holds its key has none
    // again, and its registry no longer names it. Once.
    void giveBack() noexcept;
    // The same for one object at once, noted or not.
    static void takeBack(const meta::IAggregateClass& record, const std::shared_ptr<void>& object, std::int32_t key,
                         const std::shared_ptr<persistence::WeakControlledValueRegistry>& registry,
                         const std::wstring& typeName);

private:
    struct Given {
        const meta::IAggregateClass* record;
        std::weak_ptr<void> object;
        std::int32_t key;
        std::weak_ptr<persistence::WeakControlledValueRegistry> registry;
        std::wstring typeName;
    };
    static void takeBack(const Given& given);

    std::vector<Given> given_;
    DrawnKeys* outer_;
};

}  // namespace qz::odbc_persistence
