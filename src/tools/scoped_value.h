#pragma once
// Gives a variable a value for one scope and restores the previous one, also
// when the code inside throws.
namespace qz::tools {

template <class T>
class ScopedValue {
public:
    ScopedValue(T& variable, T value) : variable_(variable), previous_(variable) { variable = value; }
    ~ScopedValue() { variable_ = previous_; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& variable_;
    T previous_;
};

}  // namespace qz::tools
