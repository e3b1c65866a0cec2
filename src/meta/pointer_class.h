#pragma once
// Descriptors of shared and weak pointers to records. Objects pass between
// descriptors as untyped addresses; records are single chains of bases, so
// the address of an object is the address of each of its bases (checked).
#include <memory>
#include <string>
#include <type_traits>

#include "meta/class.h"
#include "meta/described_instance.h"
#include "tools/errors.h"

namespace qz::meta {

class IXPClass : public IClass {
public:
    virtual const IClass& getPointeeClass() const = 0;
    // Takes ownership of an object made by the pointee class's newInstance;
    // the object is deleted as the declared pointee type.
    virtual std::shared_ptr<void> makePointer(void* object) const = 0;
    // The pointee, empty for an empty pointer or a weak pointer whose object is gone.
    virtual std::shared_ptr<void> get(const void* pointer) const = 0;
    virtual void set(void* pointer, const std::shared_ptr<void>& object) const = 0;

    void accept(IClassOperation& operation, void* object) const override;

protected:
    IXPClass() : IClass(L"") {}
};

namespace detail {

// The untyped address of a record: that of its most derived object, which
// single chains of bases keep equal to the address of every base.
template <class T>
void* untypedAddress(T* object) {
    if constexpr (std::is_polymorphic_v<T>) {
        if (object) QZ_ASSERT(dynamic_cast<void*>(object) == static_cast<void*>(object));
    }
    return static_cast<void*>(object);
}

}  // namespace detail

template <class Pointer, class C>
class PointerClass : public IXPClass, public Class<Pointer> {
public:
    using Pointee = typename C::Type;

    const std::type_info& getType() const override { return typeid(Pointer); }
    void* newInstance() const override { return new Pointer(); }
    void deleteInstance(void* object) const override { delete static_cast<Pointer*>(object); }
    const IClass& getPointeeClass() const override { return C::instance(); }
    std::wstring getName() const override { return C::instance().getName() + L"Reference"; }

    std::shared_ptr<void> makePointer(void* object) const override {
        std::shared_ptr<Pointee> owner(static_cast<Pointee*>(object));
        return std::shared_ptr<void>(owner, detail::untypedAddress(owner.get()));
    }

protected:
    static std::shared_ptr<void> untyped(const std::shared_ptr<Pointee>& object) {
        return std::shared_ptr<void>(object, detail::untypedAddress(object.get()));
    }
    static std::shared_ptr<Pointee> typed(const std::shared_ptr<void>& object) {
        return std::shared_ptr<Pointee>(object, static_cast<Pointee*>(object.get()));
    }
};

// C is the descriptor class of the pointee record.
template <class C>
class SPClass : public PointerClass<std::shared_ptr<typename C::Type>, C> {
public:
    using Pointer = std::shared_ptr<typename C::Type>;
    static SPClass& instance() { return describedInstance<SPClass>(); }

    void build() override {
        this->setTypeName(L"std::shared_ptr<" + C::instance().getTypeName() + L">");
    }
    std::shared_ptr<void> get(const void* pointer) const override {
        return this->untyped(*static_cast<const Pointer*>(pointer));
    }
    void set(void* pointer, const std::shared_ptr<void>& object) const override {
        *static_cast<Pointer*>(pointer) = this->typed(object);
    }
};

template <class C>
class WPClass : public PointerClass<std::weak_ptr<typename C::Type>, C> {
public:
    using Pointer = std::weak_ptr<typename C::Type>;
    static WPClass& instance() { return describedInstance<WPClass>(); }

    void build() override {
        this->setTypeName(L"std::weak_ptr<" + C::instance().getTypeName() + L">");
    }
    std::shared_ptr<void> get(const void* pointer) const override {
        return this->untyped(static_cast<const Pointer*>(pointer)->lock());
    }
    void set(void* pointer, const std::shared_ptr<void>& object) const override {
        *static_cast<Pointer*>(pointer) = this->typed(object);
    }
};

}  // namespace qz::meta
