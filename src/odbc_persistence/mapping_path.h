#pragma once
// A place inside a described class: the root descriptor and the fields that
// lead from it into the value. Its key names the place in every table of the
// mapping and in the key table, so its form is fixed.
#include <string>
#include <vector>

#include "meta/aggregate_class.h"

namespace qz::odbc_persistence {

class MappingPath {
public:
    explicit MappingPath(const meta::IClass& root, std::vector<const meta::IField*> fields = {});

    const meta::IClass& getClass() const { return *root_; }
    const std::vector<const meta::IField*>& getFields() const { return fields_; }
    // The descriptor at the end: the class of the last field, else the root.
    const meta::IClass& getEndClass() const;

    // Visitors extend the path before they visit a field and shorten it after.
    void append(const meta::IField& field) { fields_.push_back(&field); }
    void removeLast();

    // The root's type name, then "/" and the field names joined by "/":
    // "class qz::pvn::Order/items".
    std::wstring getKey() const;

private:
    const meta::IClass* root_;
    std::vector<const meta::IField*> fields_;
};

// The element of a collection, as a field named "value"; it has no address.
class ElementField : public meta::IField {
public:
    explicit ElementField(const meta::IClass& elementClass);
    const meta::IClass& getClass() const override { return elementClass_; }
    void* getAddress(void* object) const override;

private:
    const meta::IClass& elementClass_;
};

// True when the path runs through the element of a collection.
bool passesElement(const MappingPath& path);

}  // namespace qz::odbc_persistence
