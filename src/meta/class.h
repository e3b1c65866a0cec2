#pragma once
// Run-time descriptors of described types: what generic code (serializers,
// the table mapping, reports) knows of a value without being compiled
// against its type.
#include <string>
#include <typeinfo>

namespace qz::meta {

class IClassOperation;

class IClass {
public:
    IClass(const IClass&) = delete;
    IClass& operator=(const IClass&) = delete;

    // The dynamic type of object; the described type unless it is polymorphic.
    virtual const std::type_info& getObjectType(const void* object) const { return getType(); }
    virtual const std::type_info& getType() const = 0;
    // The short name ("Int", "Order", "RubricReferenceVector").
    virtual std::wstring getName() const { return typeName_; }
    // A new value in its default state, owned by the caller.
    virtual void* newInstance() const = 0;
    virtual void deleteInstance(void* object) const = 0;
    // Calls the visit of operation that matches this descriptor's kind.
    virtual void accept(IClassOperation& operation, void* object) const = 0;
    virtual ~IClass() = default;

    // The stored type name, fixed for every compiler: "int",
    // "class qz::pvn::Order". The key generator and the XML format keep it.
    const std::wstring& getTypeName() const { return typeName_; }

    // Finishes the descriptor once it is published: builds the descriptors it
    // depends on. Called once, by describedInstance().
    virtual void build() {}

protected:
    explicit IClass(std::wstring typeName) : typeName_(std::move(typeName)) {}
    // Composed descriptors name themselves in build(), once the descriptors
    // they are made of exist; asking for those in the constructor could
    // start a second copy of a descriptor that is being built.
    void setTypeName(std::wstring typeName) { typeName_ = std::move(typeName); }

private:
    std::wstring typeName_;
};

// The typed face of the descriptor of T.
template <class T>
class Class {
public:
    using Type = T;
    virtual ~Class() = default;
};

class IStringClass;
class IXPClass;
class IContainerClass;
class IAggregateClass;
class IPrimitiveClass;

// Visitor over a described value; every serializer is one.
class IClassOperation {
public:
    virtual void visitString(const IStringClass& descriptor, void* object) = 0;
    virtual void visitPointer(const IXPClass& descriptor, void* object) = 0;
    virtual void visitContainer(const IContainerClass& descriptor, void* object) = 0;
    virtual void visitAggregate(const IAggregateClass& descriptor, void* object) = 0;
    virtual void visitPrimitive(const IPrimitiveClass& descriptor, void* object) = 0;

protected:
    ~IClassOperation() = default;
};

}  // namespace qz::meta
