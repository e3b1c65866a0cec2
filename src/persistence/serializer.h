#pragma once
// The base of every serializer and its rule for shared records: a writer
// writes each record once however many pointers lead to it, and a reader
// creates each stored record once and points every reference at it.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "meta/class.h"
#include "persistence/value_registry.h"

namespace qz::persistence {

class ISerializer : public meta::IClassOperation {
public:
    // callerRegistry may be empty: it holds records that exist outside the
    // data being written or read.
    explicit ISerializer(std::shared_ptr<IValueRegistry> callerRegistry);

    // Records nest through pointers, and each level costs the visit a few
    // stack frames: a chain deeper than this (far beyond any real model)
    // is refused with invalid_serialization_format instead of overflowing
    // the stack.
    static constexpr int maxNesting = 2000;

protected:
    // Serializers are local objects, never deleted through the base.
    ~ISerializer() = default;

    // Writing: true when the record's content is to be written now (it is
    // then entered into the own registry); false when a reference is enough,
    // because the caller holds it or it has been (or is being) written.
    bool enterForWriting(const std::wstring& typeName, std::int32_t key,
                         const std::shared_ptr<void>& object);
    // Reading: the record known under (typeName, key) to the caller's
    // registry, else to the own registry, else empty.
    std::shared_ptr<void> findKnown(const std::wstring& typeName, std::int32_t key) const;

    std::shared_ptr<ControlledValueRegistry> ownRegistry;
    std::shared_ptr<IValueRegistry> callerRegistry;

    // One level of record nesting, held while a record's content is
    // visited; notes when an error leaves the record unfinished.
    class NestedRecord {
    public:
        explicit NestedRecord(ISerializer& serializer);
        ~NestedRecord() {
            --serializer_.nesting_;
            if (std::uncaught_exceptions() > uncaught_) serializer_.interrupted_ = true;
        }
        NestedRecord(const NestedRecord&) = delete;
        NestedRecord& operator=(const NestedRecord&) = delete;

    private:
        ISerializer& serializer_;
        int uncaught_;
    };

    // For a reader's destructor: records whose reading an error cut short
    // may point at one another in a cycle that would outlive the reader and
    // never be freed; their pointers and containers are cleared. Records of
    // a read that ended well are left alone.
    void releaseInterruptedRecords() noexcept;

private:
    int nesting_ = 0;
    bool interrupted_ = false;
};

// Owns a value made by a descriptor's newInstance: a reader fills it, then
// inserts a copy into a container.
class NewValue {
public:
    explicit NewValue(const meta::IClass& descriptor)
        : descriptor_(descriptor), object_(descriptor.newInstance()) {}
    ~NewValue() { descriptor_.deleteInstance(object_); }
    NewValue(const NewValue&) = delete;
    NewValue& operator=(const NewValue&) = delete;
    void* get() const { return object_; }

private:
    const meta::IClass& descriptor_;
    void* object_;
};

// True when actual is declared or derives from it through its ancestors;
// a reader checks a stored class name this way before it makes an object of
// that class behind a pointer declared to another.
bool isKindOf(const meta::IClass& actual, const meta::IClass& declared);

}  // namespace qz::persistence
