/*
 * Collects the bases, fields and properties a record descriptor adds while it is built, and walks
 * an object along them for a visitor. A part reaches the operation through its own descriptor's
 * accept. For a base or a nested record that leads to visitAggregate, so the operation must start
 * another walk there to go deeper.
 */
#include "meta/aggregate_class.h"

#include "tools/errors.h"

namespace qz::meta {

void IAggregateClass::accept(IClassOperation& operation, void* object) const {
    operation.visitAggregate(*this, object);
}

void IAggregateClass::addAncestor(std::shared_ptr<IAncestor> ancestor) {
    ancestors_.push_back(std::move(ancestor));
}

void IAggregateClass::addField(std::shared_ptr<IField> field) {
    field->getClass();  // builds the value's descriptor
    // The move is only a cast here, so the name is still read from a live field.
    fields_.emplace(field->getName(), std::move(field));
}

void IAggregateClass::addProperty(std::shared_ptr<IProperty> property) {
    property->getClass();
    properties_.emplace(property->getName(), std::move(property));
}

void walkAncestors(const IAggregateClass& descriptor, void* object, IClassOperation& operation) {
    for (const auto& ancestor : descriptor.getAncestors())
        ancestor->getClass().accept(operation, ancestor->cast(object));
}

void walkRecord(const IAggregateClass& descriptor, void* object, IClassOperation& operation,
                bool withProperties) {
    walkAncestors(descriptor, object, operation);
    for (const auto& [name, field] : descriptor.getFields())
        field->getClass().accept(operation, field->getAddress(object));
    if (!withProperties) return;
    for (const auto& [name, property] : descriptor.getProperties()) {
        // Holds the computed value until accept returns; an operation must not keep its address.
        const std::shared_ptr<void> value = property->getValue(object);
        property->getClass().accept(operation, value.get());
    }
}

void throwAbstractInstance(const char* file, int line) {
    throw std::logic_error(
        tools::makeErrorText(tools::formatMessage(L"Невозможно создать экземпляр"), file, line));
}

}  // namespace qz::meta
