#include "odbc_persistence/user_write.h"

#include <atomic>
#include <optional>
#include <string>

#include "odbc/concurrent_write.h"
#include "odbc/odbc_error.h"
#include "odbc/taken_key.h"
#include "odbc_persistence/drawn_keys.h"
#include "odbc_persistence/lock_wait_budget.h"
#include "persistence/id_support.h"
#include "tools/logger.h"
#include "tools/text.h"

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

// What a run that failed so met, for the log, when it is a key of a new
// record that a stored row holds already; none otherwise.
std::optional<std::wstring> takenKeyOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const odbc::odbc_error& refused) {
        if (refused.isUniqueViolation()) return tools::toWide(refused.what()) + L", " + refused.getDiagnostics();
    } catch (...) {
    }
    return std::nullopt;
}

// One run of the write; the keys it gave to new objects go back unless it
// went through, or asked for its commit and lost the connection (it may
// have been stored).
void runGivingBackKeys(odbc::Connection& connection, const std::function<void()>& attempt) {
    const std::uint64_t commitsBefore = connection.commitsAsked;
    DrawnKeys drawn;
    try {
        attempt();
    } catch (const odbc::odbc_error& error) {
        if (!error.isConnectionLost() || connection.commitsAsked == commitsBefore) drawn.giveBack();
        throw;
    } catch (...) {
        drawn.giveBack();
        throw;
    }
}

// Runs the write; one that met a taken key runs once more with keys above
// those in use, and a second such meeting is given up.
class TakenKeyRepeat {
public:
    explicit TakenKeyRepeat(odbc::Connection& connection) : connection_(connection) {}

    void run(const std::function<void()>& attempt) {
        for (;;) {
            try {
                runGivingBackKeys(connection_, attempt);
                return;
            } catch (...) {
                const auto taken = takenKeyOf(std::current_exception());
                if (!taken) throw;
                tools::Logger::instance().log(*taken);
                if (keysMoved_) throw odbc::taken_key_error();
                keysMoved_ = true;
                persistence::currentIdGenerator().moveAboveKeysInUse();
            }
        }
    }

private:
    odbc::Connection& connection_;
    bool keysMoved_ = false;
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
    TakenKeyRepeat repeat(connection);
    // The write would wait for the same desktop's write: it has waited out
    // its limit already, and is not run.
    if (!makeWorkLeftUndone(connection)) throw odbc::concurrent_change_error();
    const auto limit = connection.lockWaitLimit;
    if (limit.count() <= 0) return odbc::repeatOnceOnConflict([&] { repeat.run(attempt); });
    const LockWaitBudget budget(connection, limit, writeWaitBudget(connection));
    const auto budgeted = [&] {
        try {
            attempt();
        } catch (const odbc::odbc_error& error) {
            if (!budget.stoppedStatement(error)) throw;
            throw error.asConcurrencyConflict();
        }
    };
    odbc::repeatOnceOnConflict([&] { repeat.run(budgeted); },
                               [&budget] { return budget.leavesRoomForAnotherRun(); });
}

}  // namespace qz::odbc_persistence
