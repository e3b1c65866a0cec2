#pragma once
// The live objects that a graph read anew shares with the rest of the
// program: the records stored on their own (independent classes), but the
// one record read anew, and those of any other classes the caller names.
// That record and what it owns are not among them, so their stored rows are
// read even where a page still holds an older copy.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "meta/class.h"
#include "persistence/value_registry.h"

namespace qz::odbc_persistence {

class IndependentRecords : public persistence::IValueRegistry {
public:
    using Classes = std::function<bool(const std::wstring& typeName)>;
    IndependentRecords(std::shared_ptr<persistence::WeakControlledValueRegistry> live, const meta::IClass& readAnew,
                       std::int32_t readAnewKey, Classes alsoShared = nullptr);
    bool contains(const std::wstring& typeName, std::int32_t key) const override;
    std::shared_ptr<void> find(const std::wstring& typeName, std::int32_t key) const override;

private:
    bool isIndependent(const std::wstring& typeName) const;

    std::shared_ptr<persistence::WeakControlledValueRegistry> live_;
    const meta::IClass& readAnew_;
    const std::int32_t readAnewKey_;
    const Classes alsoShared_;
    mutable std::map<std::wstring, bool> answers_;
};

}  // namespace qz::odbc_persistence
