#pragma once
// How every descriptor comes into existence: once per process, even when two
// threads ask first at the same moment, and visible to its own building
// thread before it is finished, so that a record whose fields lead back to
// its own class gets one descriptor and building does not recurse.
#include <atomic>
#include <memory>
#include <mutex>

#include "meta/class_registry.h"

namespace qz::meta {
namespace detail {
std::recursive_mutex& buildMutex();
}

// Descriptor::instance() of every descriptor class returns this.
template <class Descriptor>
Descriptor& describedInstance() {
    static std::atomic<Descriptor*> finished{nullptr};
    static Descriptor* underConstruction = nullptr;  // guarded by buildMutex()

    if (Descriptor* done = finished.load(std::memory_order_acquire)) return *done;
    std::lock_guard<std::recursive_mutex> lock(detail::buildMutex());
    if (Descriptor* done = finished.load(std::memory_order_relaxed)) return *done;
    if (underConstruction) return *underConstruction;  // reached again while building

    auto descriptor = std::make_shared<Descriptor>();
    underConstruction = descriptor.get();
    try {
        descriptor->build();
        ClassRegistry::instance().registerClass(descriptor);
    } catch (...) {
        underConstruction = nullptr;
        throw;
    }
    underConstruction = nullptr;
    finished.store(descriptor.get(), std::memory_order_release);
    return *descriptor;  // the registry keeps it alive
}

}  // namespace qz::meta
