/*
 * Appends one line to seen for each string, pointer, container, record or primitive it is given,
 * and passes itself on to container elements and record members, so the list keeps the order of
 * the walk.
 */
#pragma once
// A visitor that writes down what a walk meets, for tests of walk order.
#include <string>
#include <vector>

#include "meta/aggregate_class.h"
#include "meta/container_class.h"
#include "meta/pointer_class.h"
#include "meta/primitive_class.h"
#include "meta/string_class.h"

namespace qz::meta::testing {

class RecordingOperation : public IClassOperation {
public:
    void visitString(const IStringClass& descriptor, void* object) override {
        seen.push_back(L"String:" + descriptor.toString(object));
    }
    // Notes the pointer without following it, so records that refer to each other cannot make the
    // walk endless.
    void visitPointer(const IXPClass& descriptor, void* object) override {
        seen.push_back(L"Pointer:" + descriptor.getName());
    }
    void visitContainer(const IContainerClass& descriptor, void* object) override {
        seen.push_back(L"Container:" + descriptor.getName());
        for (auto it = descriptor.newIterator(object); it->hasNext();)
            descriptor.getElementClass().accept(*this, it->next());
    }
    void visitAggregate(const IAggregateClass& descriptor, void* object) override {
        // Written before the members are walked, so a record's own line precedes its contents.
        seen.push_back(L"Record:" + descriptor.getName());
        walkRecord(descriptor, object, *this, withProperties);
    }
    void visitPrimitive(const IPrimitiveClass& descriptor, void* object) override {
        seen.push_back(descriptor.getName() + L":" + descriptor.toString(object));
    }

    bool withProperties = true;
    std::vector<std::wstring> seen;
};

}  // namespace qz::meta::testing
