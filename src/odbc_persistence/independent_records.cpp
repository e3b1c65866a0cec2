/*
 * Narrows the live registry to the records that a graph read may share. contains() does the
 * filtering while find() does not, so a caller has to ask contains() first.
 */
#include "odbc_persistence/independent_records.h"

#include "meta/class_registry.h"
#include "odbc_persistence/serializer_support.h"

namespace qz::odbc_persistence {

IndependentRecords::IndependentRecords(std::shared_ptr<persistence::WeakControlledValueRegistry> live,
                                       const meta::IClass& readAnew, std::int32_t readAnewKey, Classes alsoShared)
    : live_(std::move(live)), readAnew_(readAnew), readAnewKey_(readAnewKey), alsoShared_(std::move(alsoShared)) {}

bool IndependentRecords::contains(const std::wstring& typeName, std::int32_t key) const {
    // Tested before the class rules, so the record read anew stays excluded even when alsoShared_
    // accepts its class.
    if (key == readAnewKey_ && typeName == readAnew_.getTypeName()) return false;
    return (isIndependent(typeName) || (alsoShared_ && alsoShared_(typeName))) && live_->contains(typeName, key);
}

std::shared_ptr<void> IndependentRecords::find(const std::wstring& typeName, std::int32_t key) const {
    return live_->find(typeName, key);
}

// Answers are kept by type name, so the descriptor is looked up and examined once per class, not
// once per link.
bool IndependentRecords::isIndependent(const std::wstring& typeName) const {
    const auto known = answers_.find(typeName);
    if (known != answers_.end()) return known->second;
    const meta::IClass& descriptor = meta::ClassRegistry::instance().findClass(typeName);
    return answers_.emplace(typeName, odbc_persistence::isIndependent(descriptor)).first->second;
}

}  // namespace qz::odbc_persistence
