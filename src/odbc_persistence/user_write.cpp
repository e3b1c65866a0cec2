#include "odbc_persistence/user_write.h"

#include <atomic>

#include "odbc/concurrent_write.h"
#include "odbc/odbc_error.h"
#include "odbc_persistence/lock_wait_budget.h"

namespace qz::odbc_persistence {

namespace {

std::atomic<IWriteWaitDisplay*> installed{nullptr};

// The display's wait for the lifetime of the object.
class ShownWait {
public:
    ShownWait() : display_(installed.load()) {
        if (display_) display_->beginWait();
    }
    ~ShownWait() {
        if (display_) display_->endWait();
    }
    ShownWait(const ShownWait&) = delete;
    ShownWait& operator=(const ShownWait&) = delete;

private:
    IWriteWaitDisplay* display_;
};

// What the connection's opening left undone, made before the write: false
// when another desktop's write stopped it again.
bool makeWorkLeftUndone(odbc::Connection& connection) {
    auto& left = connection.workLeftUndone;
    while (!left.empty()) {
        const auto work = left.front();
        if (!work()) return false;
        left.erase(left.begin());
    }
    return true;
}

}  // namespace

void installWriteWaitDisplay(IWriteWaitDisplay* display) { installed.store(display); }

std::chrono::milliseconds writeWaitBudget(const odbc::Connection& connection) {
    return 2 * connection.lockWaitLimit;
}

void runUserWrite(odbc::Connection& connection, const std::function<void()>& attempt) {
    const ShownWait shown;
    // The write would wait for the same desktop's write: it has waited out
    // its limit already, and is not run.
    if (!makeWorkLeftUndone(connection)) throw odbc::concurrent_change_error();
    const auto limit = connection.lockWaitLimit;
    if (limit.count() <= 0) return odbc::repeatOnceOnConflict(attempt);
    const LockWaitBudget budget(connection, limit, writeWaitBudget(connection));
    const auto budgeted = [&] {
        try {
            attempt();
        } catch (const odbc::odbc_error& error) {
            if (!budget.stoppedStatement(error)) throw;
            throw error.asConcurrencyConflict();
        }
    };
    odbc::repeatOnceOnConflict(budgeted, [&budget] { return budget.leavesRoomForAnotherRun(); });
}

}  // namespace qz::odbc_persistence
