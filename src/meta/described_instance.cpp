#include "meta/described_instance.h"

namespace qz::meta::detail {

std::recursive_mutex& buildMutex() {
    static std::recursive_mutex* mutex = new std::recursive_mutex;  // outlives every descriptor
    return *mutex;
}

}  // namespace qz::meta::detail
