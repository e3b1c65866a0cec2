#include "persistence/serializer.h"

#include "meta/aggregate_class.h"
#include "persistence/serialization_error.h"
#include "tools/errors.h"

namespace qz::persistence {

ISerializer::ISerializer(std::shared_ptr<IValueRegistry> callerRegistry)
    : ownRegistry(std::make_shared<ControlledValueRegistry>()),
      callerRegistry(std::move(callerRegistry)) {}

ISerializer::NestedRecord::NestedRecord(ISerializer& serializer) : depth_(serializer.nesting_) {
    if (depth_ >= maxNesting)
        QZ_THROW(invalid_serialization_format, L"Записи вложены глубже %1% уровней", maxNesting);
    ++depth_;
}

bool ISerializer::enterForWriting(const std::wstring& typeName, std::int32_t key,
                                  const std::shared_ptr<void>& object) {
    if (callerRegistry && callerRegistry->contains(typeName, key)) return false;
    if (ownRegistry->contains(typeName, key)) return false;  // also ends cycles
    ownRegistry->add(typeName, key, object);
    return true;
}

std::shared_ptr<void> ISerializer::findKnown(const std::wstring& typeName,
                                             std::int32_t key) const {
    if (callerRegistry && callerRegistry->contains(typeName, key))
        return callerRegistry->find(typeName, key);
    if (ownRegistry->contains(typeName, key)) return ownRegistry->find(typeName, key);
    return nullptr;
}

bool isKindOf(const meta::IClass& actual, const meta::IClass& declared) {
    if (&actual == &declared) return true;
    const auto* record = dynamic_cast<const meta::IAggregateClass*>(&actual);
    if (!record) return false;
    for (const auto& ancestor : record->getAncestors())
        if (isKindOf(ancestor->getClass(), declared)) return true;
    return false;
}

}  // namespace qz::persistence
