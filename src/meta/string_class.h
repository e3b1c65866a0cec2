#pragma once
#include <cstddef>
#include <string>

#include "meta/class.h"
#include "meta/described_instance.h"

namespace qz::meta {

// Strings are seen from outside as UTF-16 code units, whatever the width of
// wchar_t: sizes count two bytes a unit, data travels as UTF-16LE bytes.
class IStringClass : public IClass {
public:
    // Bytes of the UTF-16 form.
    virtual std::size_t getSize(const void* object) const = 0;
    // The UTF-16LE bytes of the string.
    virtual std::string getData(const void* object) const = 0;
    // Replaces the string by byteCount / 2 UTF-16LE code units (an odd last byte is ignored).
    virtual void setData(void* object, const void* bytes, std::size_t byteCount) const = 0;
    virtual std::wstring toString(const void* object) const = 0;
    virtual void fromString(void* object, const std::wstring& text) const = 0;

    void accept(IClassOperation& operation, void* object) const override;

protected:
    explicit IStringClass(std::wstring typeName) : IClass(std::move(typeName)) {}
};

class StringClass : public IStringClass, public Class<std::wstring> {
public:
    static StringClass& instance() { return describedInstance<StringClass>(); }
    StringClass() : IStringClass(L"std::wstring") {}

    std::wstring getName() const override { return L"String"; }
    const std::type_info& getType() const override { return typeid(std::wstring); }
    void* newInstance() const override { return new std::wstring(); }
    void deleteInstance(void* object) const override { delete static_cast<std::wstring*>(object); }

    std::size_t getSize(const void* object) const override;
    std::string getData(const void* object) const override;
    void setData(void* object, const void* bytes, std::size_t byteCount) const override;
    std::wstring toString(const void* object) const override;
    void fromString(void* object, const std::wstring& text) const override;
};

}  // namespace qz::meta
