/*
 * Builds the paths that walks extend and shorten, and names them by text key; a path holds bare
 * pointers, so each field must outlive its place in it.
 */
#include "odbc_persistence/mapping_path.h"

#include "tools/errors.h"

namespace qz::odbc_persistence {

MappingPath::MappingPath(const meta::IClass& root, std::vector<const meta::IField*> fields)
    : root_(&root), fields_(std::move(fields)) {}

const meta::IClass& MappingPath::getEndClass() const {
    return fields_.empty() ? *root_ : fields_.back()->getClass();
}

void MappingPath::removeLast() {
    QZ_ASSERT(!fields_.empty());
    fields_.pop_back();
}

std::wstring MappingPath::getKey() const {
    std::wstring key = root_->getTypeName();
    for (const meta::IField* field : fields_) key += L"/" + field->getName();
    return key;
}

ElementField::ElementField(const meta::IClass& elementClass)
    : IField(L"value"), elementClass_(elementClass) {}

// Elements come from the container's iterator, so nothing may ask this field for an address.
void* ElementField::getAddress(void*) const {
    QZ_ASSERT(false);
    return nullptr;
}

// An element anywhere counts, not just at the end: Order/items gives false, Order/items/value
// true.
bool passesElement(const MappingPath& path) {
    for (const meta::IField* field : path.getFields())
        if (dynamic_cast<const ElementField*>(field)) return true;
    return false;
}

}  // namespace qz::odbc_persistence
