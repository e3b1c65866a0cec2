#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "app/core/snapshots/refresh_stream_serializer.h"
#include "persistence/serialization_error.h"
#include "persistence/serialization_fixtures.h"

namespace qz::Tavrin {
namespace {

// A damaged snapshot that nests records far deeper than any model is
// refused like the base reader refuses it, not left to overflow the stack.
TEST(RefreshStreamSerializerTest, RefusesAChainNestedTooDeep) {
    constexpr int tooDeep = 100000;
    std::string bytes;
    const auto appendInt = [&bytes](std::int32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>(static_cast<std::uint32_t>(value) >> shift));
    };
    // Static typing: each node's key, its id and an empty name, then the
    // empty "next" of the last and the empty "self" of every node.
    for (int key = 1; key <= tooDeep; ++key) {
        appendInt(key);
        appendInt(key);
        appendInt(0);
    }
    for (int end = 0; end <= tooDeep; ++end) appendInt(0);

    qz::testing::NodeChain back;
    {
        RefreshStreamSerializer reader(nullptr, std::make_shared<std::istringstream>(bytes), true,
                                       std::make_shared<persistence::WeakControlledValueRegistry>());
        EXPECT_THROW(meta::SPClass<qz::testing::NodeClass>::instance().accept(reader, &back.head),
                     persistence::invalid_serialization_format);
    }
    // The reader's own registry went with it; what was made is released
    // without a recursion as deep as the chain.
    qz::testing::NodeChain::release(back.head);
}

}  // namespace
}  // namespace qz::Tavrin
