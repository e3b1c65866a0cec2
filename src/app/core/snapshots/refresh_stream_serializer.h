#pragma once
// The binary stream reader that reads a snapshot back into the objects that
// are still alive: an object found in the cache under its type name and key
// is overwritten in place (a view that holds it sees the restored state);
// only objects that died are made anew, and are entered into the cache.
// Every container is emptied before it is read, so it ends with exactly
// the snapshot's elements. Objects that the reader is told to keep are only
// linked while they live, and so is every live object their content
// reaches: what was read or stored into them since the snapshot stays.
#include <functional>
#include <istream>
#include <memory>

#include "persistence/input_stream_serializer.h"
#include "persistence/value_registry.h"

namespace qz::Tavrin {

class RefreshStreamSerializer : public persistence::InputStreamSerializer {
public:
    // cache must not be empty.
    RefreshStreamSerializer(std::shared_ptr<persistence::IValueRegistry> callerRegistry,
                            std::shared_ptr<std::istream> stream, bool staticTyping,
                            std::shared_ptr<persistence::WeakControlledValueRegistry> cache);

    void visitPointer(const meta::IXPClass& descriptor, void* object) override;
    void visitContainer(const meta::IContainerClass& descriptor, void* object) override;

    // Whether a live object of that class is kept as it is; none by default.
    using Keeps = std::function<bool(const meta::IClass& actual, const void* object)>;
    void keepLive(Keeps keeps) { keeps_ = std::move(keeps); }

protected:
    std::shared_ptr<persistence::WeakControlledValueRegistry> cache;

private:
    Keeps keeps_;
    // Set while the bytes of a kept object are read into its dropped copy.
    bool insideKept_ = false;
};

}  // namespace qz::Tavrin
