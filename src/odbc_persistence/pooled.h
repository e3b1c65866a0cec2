#pragma once
// An object borrowed from a pool stack: it goes back onto the stack when the
// borrowing ends, unless someone else still shares it.
#include <memory>
#include <utility>
#include <vector>

#include "tools/logger.h"

namespace qz::tools {

template <class T>
class Pooled {
public:
    using Stack = std::vector<std::shared_ptr<T>>;

    Pooled(std::shared_ptr<T> object, Stack& stack) : object_(std::move(object)), stack_(&stack) {}
    Pooled(Pooled&& other) noexcept : object_(std::move(other.object_)), stack_(other.stack_) {}
    Pooled& operator=(Pooled&&) = delete;
    Pooled(const Pooled&) = delete;
    Pooled& operator=(const Pooled&) = delete;

    virtual ~Pooled() {
        if (!object_ || object_.use_count() != 1) return;
        try {
            stack_->push_back(std::move(object_));
        } catch (...) {
            logSwallowed(L"Pooled", std::current_exception());
        }
    }

    T& operator*() const { return *object_; }
    T* operator->() const { return object_.get(); }
    const std::shared_ptr<T>& get() const { return object_; }

private:
    std::shared_ptr<T> object_;
    Stack* stack_;
};

}  // namespace qz::tools
