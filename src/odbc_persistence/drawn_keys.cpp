/*
 * Keeps a per-thread chain of noting objects, so that the static note() reaches the innermost one
 * without being handed it. note() merely records; giveBack() later runs each entry through
 * takeBack(), which undoes the key in the IdManager and in the registry. Entries hold objects and
 * registries weakly and so keep neither alive.
 */
#include "odbc_persistence/drawn_keys.h"

#include "persistence/id_manager.h"
#include "tools/logger.h"

namespace qz::odbc_persistence {
namespace {

thread_local DrawnKeys* noting = nullptr;

}  // namespace

DrawnKeys::DrawnKeys() : outer_(noting) { noting = this; }

// Restores the outer one, so nested instances must end in reverse order, on the thread that made
// them. Keys not given back by now stay given.
DrawnKeys::~DrawnKeys() { noting = outer_; }

void DrawnKeys::note(const meta::IAggregateClass& record, const std::shared_ptr<void>& object, std::int32_t key,
                     const std::shared_ptr<persistence::WeakControlledValueRegistry>& registry,
                     const std::wstring& typeName) {
    if (!noting) return;
    noting->given_.push_back({&record, object, key, registry, typeName});
}

void DrawnKeys::giveBack() noexcept {
    for (const Given& given : given_) {
        // Caught per entry: one failure must not stop the rest, nor leave a noexcept function.
        try {
            takeBack(given);
        } catch (...) {
            tools::logSwallowed(L"DrawnKeys::giveBack", std::current_exception());
        }
    }
    given_.clear();
}

void DrawnKeys::takeBack(const meta::IAggregateClass& record, const std::shared_ptr<void>& object, std::int32_t key,
                         const std::shared_ptr<persistence::WeakControlledValueRegistry>& registry,
                         const std::wstring& typeName) {
    takeBack({&record, object, key, registry, typeName});
}

void DrawnKeys::takeBack(const Given& given) {
    const std::shared_ptr<void> object = given.object.lock();
    if (object) persistence::IdManager::instance().forgetKey(*given.record, object.get(), given.key);
    if (const auto registry = given.registry.lock()) registry->drop(given.typeName, given.key, object.get());
}

}  // namespace qz::odbc_persistence
