/*
 * Adapts plain callables on a T to the field interfaces that the form controls use with an untyped
 * row pointer. A field keeps an access object: a read or write goes from the virtual method into
 * it, has its row cast to a T there and ends in the callable. Lookup fields take one step more
 * when read as text: they fetch the record first, then make the shown text from it. No value is
 * cached, so a later read calls the getter again.
 */
#pragma once
// Data fields over a record type T reached through its member operations (or
// any callables): a getter taking a const T, and an optional setter. A field
// without a setter is read-only and ignores every write. The row pointer is
// taken as a T.
//
//   auto width = std::make_shared<DoublePropertyDataField<PartComponent>>(
//       L"Длина", LinearUnits::instance().length, &PartComponent::getWidth,
//       &PartComponent::setWidth);
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "dpm/data_field_types.h"
#include "tools/errors.h"

namespace qz::dpm {

namespace detail {

// Reads and writes one value of type V inside a T.
template <class T, class V>
struct PropertyAccess {
    using Getter = std::function<V(const T&)>;
    using Setter = std::function<void(T&, V)>;

    PropertyAccess(Getter getter, Setter setter)
        : getter(std::move(getter)), setter(std::move(setter)) {
        // The parameter of the same name was moved from just above, so the check has to name the
        // member.
        QZ_ASSERT(this->getter);
    }

    V get(void* row) const { return getter(object(row)); }
    void set(void* row, V value) const {
        if (setter) setter(object(row), std::move(value));
    }
    bool readOnly() const { return !setter; }

    // The cast is unchecked: row must come from a T pointer turned into void*. A pointer to a
    // class derived from T has to be converted to T* first, since its T part may lie at another
    // address.
    static T& object(void* row) {
        QZ_ASSERT(row != nullptr);
        return *static_cast<T*>(row);
    }

    Getter getter;
    Setter setter;
};

}  // namespace detail

template <class T>
class BoolPropertyDataField : public IBoolDataField {
public:
    using Access = detail::PropertyAccess<T, bool>;

    // The base is initialised before access_, so !setter still sees the argument before it is
    // moved away. Asking access_ here instead would read a member that does not exist yet. The
    // same order matters in the other fields that pass !setter.
    BoolPropertyDataField(const std::wstring& name, typename Access::Getter getter,
                          typename Access::Setter setter = nullptr)
        : IBoolDataField(name, !setter), access_(std::move(getter), std::move(setter)) {}

    bool getValue(void* row) const override { return access_.get(row); }
    void setValue(void* row, bool value) override { access_.set(row, value); }

private:
    Access access_;
};

// Limits every value to the domain before it reaches the setter.
template <class T>
class IntPropertyDataField : public IIntDataField {
public:
    using Access = detail::PropertyAccess<T, std::int32_t>;

    IntPropertyDataField(const std::wstring& name, const domains::IntegerDomain& domain,
                         typename Access::Getter getter, typename Access::Setter setter = nullptr)
        : IIntDataField(name, domain, !setter), access_(std::move(getter), std::move(setter)) {}

    std::int32_t getValue(void* row) const override { return access_.get(row); }
    void setValue(void* row, std::int32_t value) override {
        // With a domain of 1 to 10, 15 reaches the setter as 10 and -3 as 1. std::clamp needs min
        // not above max. Reading is not limited: a stored 15 comes back as 15.
        access_.set(row, std::clamp(value, getDomain().min, getDomain().max));
    }

private:
    Access access_;
};

template <class T>
class DoublePropertyDataField : public IDoubleDataField {
public:
    using Access = detail::PropertyAccess<T, double>;

    DoublePropertyDataField(const std::wstring& name, const domains::FloatingPointDomain& domain,
                            typename Access::Getter getter,
                            typename Access::Setter setter = nullptr)
        : IDoubleDataField(name, domain, !setter), access_(std::move(getter), std::move(setter)) {}

    double getValue(void* row) const override { return access_.get(row); }
    // No clamping here, unlike the integer field: the setter gets the number as given, even beyond
    // the domain's bounds.
    void setValue(void* row, double value) override { access_.set(row, value); }

private:
    Access access_;
};

template <class T>
class StringPropertyDataField : public IStringDataField {
public:
    using Access = detail::PropertyAccess<T, std::wstring>;

    StringPropertyDataField(const std::wstring& name, const domains::StringDomain& domain,
                            typename Access::Getter getter,
                            typename Access::Setter setter = nullptr)
        : IStringDataField(name, domain, !setter), access_(std::move(getter), std::move(setter)) {}

    std::wstring getValue(void* row) const override { return access_.get(row); }
    void setValue(void* row, const std::wstring& value) override { access_.set(row, value); }

private:
    Access access_;
};

// E: an enumeration (or integer) type stored as its integer index.
template <class T, class E>
class EnumPropertyDataField : public IEnumDataField {
public:
    using Access = detail::PropertyAccess<T, E>;

    // The position in choices is the number stored, so the enumerators need the values 0, 1, 2 and
    // so on in the order of the choices.
    EnumPropertyDataField(const std::wstring& name, const std::wstring& choices,
                          typename Access::Getter getter,
                          typename Access::Setter setter = nullptr)
        : IEnumDataField(name, choices, !setter), access_(std::move(getter), std::move(setter)) {}

    std::int32_t getValue(void* row) const override {
        return static_cast<std::int32_t>(access_.get(row));
    }

protected:
    // Protected, so code holding the field writes through the base's public interface. The cast
    // checks no range: the index must already be one that E can hold.
    void storeValue(void* row, std::int32_t index) override {
        access_.set(row, static_cast<E>(index));
    }

private:
    Access access_;
};

namespace detail {

// The looked-up record of a T, as a U. A record of another type can never be
// stored: that would be a programming error of the chooser.
template <class T, class U>
class LookupAccess {
public:
    using Getter = std::function<std::shared_ptr<U>(const T&)>;
    using Setter = std::function<void(T&, std::shared_ptr<U>)>;

    LookupAccess(Getter getter, Setter setter) : access_(std::move(getter), std::move(setter)) {}

    std::shared_ptr<U> get(void* row) const { return access_.get(row); }
    void set(void* row, const LookupValue& value) const {
        // An empty value casts to an empty pointer and reaches the setter as no record. A filled
        // one of another type also casts to empty, and the assertion tells the two apart, since
        // value is still set there. The typed pointer shares ownership with value.
        std::shared_ptr<U> typed = std::dynamic_pointer_cast<U>(value);
        QZ_ASSERT(typed || !value);
        access_.set(row, std::move(typed));
    }
    bool readOnly() const { return access_.readOnly(); }

private:
    PropertyAccess<T, std::shared_ptr<U>> access_;
};

}  // namespace detail

// Shows a text of the looked-up U (its name, say).
template <class T, class U>
class LookupStringPropertyDataField : public ILookupDataField {
public:
    using Access = detail::LookupAccess<T, U>;
    using DisplayGetter = std::function<std::wstring(const U&)>;

    // The setter has no default here: a read-only field passes nullptr for it explicitly.
    LookupStringPropertyDataField(const std::wstring& name,
                                  std::shared_ptr<ILookupDataFieldEditor> editor,
                                  typename Access::Getter getter, typename Access::Setter setter,
                                  DisplayGetter displayGetter)
        : ILookupDataField(name, std::move(editor), !setter),
          access_(std::move(getter), std::move(setter)),
          displayGetter_(std::move(displayGetter)) {
        QZ_ASSERT(displayGetter_);
    }

    std::wstring getValue(void* row) const override {
        // Holding the shared pointer keeps the record alive while the display getter reads it; no
        // record shows as an empty text.
        const std::shared_ptr<U> value = access_.get(row);
        return value ? displayGetter_(*value) : std::wstring();
    }
    LookupValue getLookupValue(void* row) const override { return access_.get(row); }
    void setLookupValue(void* row, const LookupValue& value) override { access_.set(row, value); }

private:
    Access access_;
    DisplayGetter displayGetter_;
};

// Shows a number of the looked-up U in the domain's text form; always
// read-only.
template <class T, class U>
class LookupDoublePropertyDataField : public ILookupDataField {
public:
    using Access = detail::LookupAccess<T, U>;
    using DisplayGetter = std::function<double(const U&)>;

    LookupDoublePropertyDataField(const std::wstring& name,
                                  std::shared_ptr<ILookupDataFieldEditor> editor,
                                  const domains::FloatingPointDomain& domain,
                                  typename Access::Getter getter, typename Access::Setter setter,
                                  DisplayGetter displayGetter)
        : ILookupDataField(name, std::move(editor), true),
          access_(std::move(getter), std::move(setter)),
          domain_(domain),
          displayGetter_(std::move(displayGetter)) {
        QZ_ASSERT(displayGetter_);
    }

    std::wstring getValue(void* row) const override {
        const std::shared_ptr<U> value = access_.get(row);
        return value ? domain_.toString(displayGetter_(*value)) : std::wstring();
    }
    LookupValue getLookupValue(void* row) const override { return access_.get(row); }
    // The write is dropped, so a caller that does not ask about read-only first, such as
    // LookupControl, leaves the object as it was and shows its old number again.
    void setLookupValue(void*, const LookupValue&) override {}

private:
    Access access_;
    // A copy, so the domain object given to the constructor need not outlive the field.
    domains::FloatingPointDomain domain_;
    DisplayGetter displayGetter_;
};

}  // namespace qz::dpm
