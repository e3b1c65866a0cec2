#pragma once
// Descriptors of records: their described bases (ancestors), stored members
// (fields) and computed values (properties).
//
// Every record X declares its descriptor XClass beside it:
//
//   class PanelClass : public meta::AggregateClass<Panel> {
//   public:
//       static PanelClass& instance() { return meta::describedInstance<PanelClass>(); }
//       PanelClass() : AggregateClass(L"class qz::cutting::Panel", L"Panel") {}
//       void* newInstance() const override { return new Panel(); }
//       void build() override {
//           addAncestor<persistence::IdSupportClass>();
//           addField<meta::DoubleClass>(L"width", &Panel::width);
//       }
//   };
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "meta/class.h"
#include "meta/described_instance.h"

namespace qz::meta {

class IAggregateClass;

class IField {
public:
    virtual const IClass& getClass() const = 0;
    virtual void* getAddress(void* object) const = 0;
    virtual ~IField() = default;

    const std::wstring& getName() const { return name_; }

protected:
    explicit IField(std::wstring name) : name_(std::move(name)) {}

private:
    std::wstring name_;
};

class IProperty {
public:
    virtual const IClass& getClass() const = 0;
    // A new value computed from the record, owned by the returned pointer.
    virtual std::shared_ptr<void> getValue(const void* object) const = 0;
    virtual ~IProperty() = default;

    const std::wstring& getName() const { return name_; }

protected:
    explicit IProperty(std::wstring name) : name_(std::move(name)) {}

private:
    std::wstring name_;
};

class IAncestor {
public:
    virtual const IClass& getClass() const = 0;
    // The address of the base part of the record at object.
    virtual void* cast(void* object) const = 0;
    virtual ~IAncestor() = default;
};

class IAggregateClass : public IClass {
public:
    using Fields = std::map<std::wstring, std::shared_ptr<IField>>;
    using Properties = std::map<std::wstring, std::shared_ptr<IProperty>>;
    using Ancestors = std::vector<std::shared_ptr<IAncestor>>;

    // In the order added.
    const Ancestors& getAncestors() const { return ancestors_; }
    // By name: names are ASCII, so wide order is the order of UTF-16 units.
    const Fields& getFields() const { return fields_; }
    const Properties& getProperties() const { return properties_; }

    void accept(IClassOperation& operation, void* object) const override;

protected:
    explicit IAggregateClass(std::wstring typeName) : IClass(std::move(typeName)) {}

    void addAncestor(std::shared_ptr<IAncestor> ancestor);
    // A second member of a name already taken is dropped; the first stays.
    void addField(std::shared_ptr<IField> field);
    void addProperty(std::shared_ptr<IProperty> property);

private:
    Ancestors ancestors_;
    Fields fields_;
    Properties properties_;
};

// The standard walk of a record: each ancestor's part (deepest fields first),
// then the fields by name, then, when asked, the properties by name.
void walkRecord(const IAggregateClass& descriptor, void* object, IClassOperation& operation,
                bool withProperties);
// The ancestors' parts only.
void walkAncestors(const IAggregateClass& descriptor, void* object, IClassOperation& operation);

template <class T, class C, class M>
class Field : public IField {
public:
    Field(std::wstring name, M T::*member) : IField(std::move(name)), member_(member) {}
    const IClass& getClass() const override { return C::instance(); }
    void* getAddress(void* object) const override {
        return &(static_cast<T*>(object)->*member_);
    }

private:
    M T::*member_;
};

template <class T, class C, class R>
class Property : public IProperty {
public:
    Property(std::wstring name, R (T::*getter)() const) : IProperty(std::move(name)), getter_(getter) {}
    const IClass& getClass() const override { return C::instance(); }
    std::shared_ptr<void> getValue(const void* object) const override {
        using Value = std::decay_t<R>;
        return std::make_shared<Value>((static_cast<const T*>(object)->*getter_)());
    }

private:
    R (T::*getter_)() const;
};

template <class T, class B>
class Ancestor : public IAncestor {
public:
    using Base = typename B::Type;
    static_assert(std::is_base_of_v<Base, T>, "an ancestor must be a base of the record");

    const IClass& getClass() const override { return B::instance(); }
    void* cast(void* object) const override {
        return static_cast<Base*>(static_cast<T*>(object));
    }
};

template <class T>
class AggregateClass : public IAggregateClass, public Class<T> {
public:
    std::wstring getName() const override { return shortName_; }
    const std::type_info& getType() const override { return typeid(T); }
    const std::type_info& getObjectType(const void* object) const override {
        if constexpr (std::is_polymorphic_v<T>) return typeid(*static_cast<const T*>(object));
        return typeid(T);
    }
    void deleteInstance(void* object) const override { delete static_cast<T*>(object); }

protected:
    AggregateClass(std::wstring typeName, std::wstring shortName)
        : IAggregateClass(std::move(typeName)), shortName_(std::move(shortName)) {}

    // B is the descriptor class of a base of T.
    template <class B>
    void addAncestor() {
        auto ancestor = std::make_shared<Ancestor<T, B>>();
        ancestor->getClass();  // builds the base's descriptor
        IAggregateClass::addAncestor(std::move(ancestor));
    }
    // C is the descriptor class of the member's value.
    template <class C, class M>
    void addField(const std::wstring& name, M T::*member) {
        static_assert(std::is_same_v<M, typename C::Type>, "the field's descriptor must describe its type");
        IAggregateClass::addField(std::make_shared<Field<T, C, M>>(name, member));
    }
    template <class C, class R>
    void addProperty(const std::wstring& name, R (T::*getter)() const) {
        static_assert(std::is_same_v<std::decay_t<R>, typename C::Type>,
                      "the property's descriptor must describe its value");
        IAggregateClass::addProperty(std::make_shared<Property<T, C, R>>(name, getter));
    }

private:
    std::wstring shortName_;
};

// The text that newInstance of an abstract record throws with.
[[noreturn]] void throwAbstractInstance(const char* file, int line);

}  // namespace qz::meta
