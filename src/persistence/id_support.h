#pragma once
// Keys of persistent records, taken lazily from the process-wide generator,
// one sequence per class.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "meta/aggregate_class.h"
#include "meta/primitive_class.h"

namespace qz::persistence {

class IdSupportClass;

// Base of every persistent record. Key 0 means "none yet"; keys given out
// are 1 or greater.
class IdSupport {
public:
    IdSupport() = default;
    IdSupport(const IdSupport&) = default;
    IdSupport& operator=(const IdSupport&) = default;
    virtual ~IdSupport() = default;

    // The key; the first request takes one from the current generator under
    // the type name of the object's own class.
    virtual std::int32_t getId();
    // The key as it stands, without taking one.
    std::int32_t peekId() const { return id; }
    void setId(std::int32_t key) {
        id = key;
        keyUnstored = false;
    }
    // Whether the key was taken here (getId) and no save has written a row
    // under it since: a row stored under it is another's, whose key source
    // handed the same key out.
    bool isKeyUnstored() const { return keyUnstored; }
    // A save writes the object's row under its key.
    void markKeyStored() { keyUnstored = false; }

private:
    friend class IdSupportClass;
    std::int32_t id = 0;
    bool keyUnstored = false;
};

class IdSupportClass : public meta::AggregateClass<IdSupport> {
public:
    static IdSupportClass& instance() { return meta::describedInstance<IdSupportClass>(); }
    IdSupportClass() : AggregateClass(L"class qz::persistence::IdSupport", L"IdSupport") {}
    void* newInstance() const override { return new IdSupport(); }
    void build() override { addField<meta::IntClass>(L"id", &IdSupport::id); }
};

class IIdGenerator {
public:
    virtual ~IIdGenerator() = default;
    // The next key of the named sequence.
    virtual std::int32_t nextId(const std::wstring& name) = 0;
    // Says that about count keys of the sequence are about to be drawn, so
    // that a generator that reserves keys may take them at once. Changes no
    // key that nextId gives.
    virtual void expect(const std::wstring& name, std::int32_t count) {
        (void)name;
        (void)count;
    }
    // Met a key it gave that a stored row holds already: every sequence
    // goes on above the highest key in use. Nothing to do for a generator
    // whose keys no database holds.
    virtual void moveAboveKeysInUse() {}
};

// Counts each sequence from 1 in memory; a new process starts again.
class DefaultIdGenerator : public IIdGenerator {
public:
    std::int32_t nextId(const std::wstring& name) override;

private:
    std::map<std::wstring, std::int32_t> next_;
};

// The current generator; an in-memory one when none is installed.
IIdGenerator& currentIdGenerator();
// Installs a generator (taking ownership) and deletes the previous one;
// installing none goes back to a new in-memory generator on the next request.
void setCurrentIdGenerator(std::unique_ptr<IIdGenerator> generator);

}  // namespace qz::persistence
