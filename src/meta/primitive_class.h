#pragma once
// Descriptors of the fixed-size primitives: int, double, float and bool.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "meta/class.h"
#include "meta/described_instance.h"

namespace qz::meta {

// A text that is no presentation of the value (only bool is strict).
class invalid_string_presentation : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IPrimitiveClass : public IClass {
public:
    // Bytes of the value.
    virtual std::size_t getSize() const = 0;
    virtual std::wstring toString(const void* object) const = 0;
    virtual void fromString(void* object, const std::wstring& text) const = 0;
    // The value as getSize() little-endian bytes, and back.
    virtual void toBytes(const void* object, unsigned char* bytes) const = 0;
    virtual void fromBytes(void* object, const unsigned char* bytes) const = 0;

    void accept(IClassOperation& operation, void* object) const override;

protected:
    explicit IPrimitiveClass(std::wstring typeName) : IClass(std::move(typeName)) {}
};

template <class T>
class PrimitiveClass : public IPrimitiveClass, public Class<T> {
public:
    const std::type_info& getType() const override { return typeid(T); }
    void* newInstance() const override { return new T(); }
    void deleteInstance(void* object) const override { delete static_cast<T*>(object); }
    std::size_t getSize() const override { return sizeof(T); }

    void toBytes(const void* object, unsigned char* bytes) const override;
    void fromBytes(void* object, const unsigned char* bytes) const override;

protected:
    explicit PrimitiveClass(std::wstring typeName) : IPrimitiveClass(std::move(typeName)) {}
};

class IntClass : public PrimitiveClass<std::int32_t> {
public:
    static IntClass& instance() { return describedInstance<IntClass>(); }
    IntClass() : PrimitiveClass(L"int") {}
    std::wstring getName() const override { return L"Int"; }
    // Decimal digits.
    std::wstring toString(const void* object) const override;
    // Leniently: the number at the start of the text; no number, no change.
    void fromString(void* object, const std::wstring& text) const override;
};

class DoubleClass : public PrimitiveClass<double> {
public:
    static DoubleClass& instance() { return describedInstance<DoubleClass>(); }
    DoubleClass() : PrimitiveClass(L"double") {}
    std::wstring getName() const override { return L"Double"; }
    // General notation, six significant digits, three exponent digits.
    std::wstring toString(const void* object) const override;
    void fromString(void* object, const std::wstring& text) const override;
};

class FloatClass : public PrimitiveClass<float> {
public:
    static FloatClass& instance() { return describedInstance<FloatClass>(); }
    FloatClass() : PrimitiveClass(L"float") {}
    std::wstring getName() const override { return L"Float"; }
    std::wstring toString(const void* object) const override;
    void fromString(void* object, const std::wstring& text) const override;
};

class BoolClass : public PrimitiveClass<bool> {
public:
    static BoolClass& instance() { return describedInstance<BoolClass>(); }
    BoolClass() : PrimitiveClass(L"bool") {}
    std::wstring getName() const override { return L"Bool"; }
    std::wstring toString(const void* object) const override;
    // Exactly "true" or "false"; anything else throws invalid_string_presentation.
    void fromString(void* object, const std::wstring& text) const override;
};

extern template class PrimitiveClass<std::int32_t>;
extern template class PrimitiveClass<double>;
extern template class PrimitiveClass<float>;
extern template class PrimitiveClass<bool>;

}  // namespace qz::meta
