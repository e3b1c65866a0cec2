#pragma once
// A key source that hands out one key whatever is asked and never moves:
// one that goes on meeting stored rows, so that a write's repeat with moved
// keys meets a taken key again.
#include <cstdint>
#include <string>

#include "persistence/id_support.h"

namespace qz::testing {

class StuckKeySource : public persistence::IIdGenerator {
public:
    explicit StuckKeySource(std::int32_t key) : key_(key) {}
    std::int32_t nextId(const std::wstring&) override { return key_; }
    void moveAboveKeysInUse() override { ++moves; }

    int moves = 0;

private:
    std::int32_t key_;
};

}  // namespace qz::testing
