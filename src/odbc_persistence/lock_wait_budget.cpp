/*
 * Makes the lock waits of one action share a single deadline by setting limits just before its
 * statements run. The constructor makes the budget the thread's running one and, where the dialect
 * has a text for wait limits, hooks it into the connection. From then on beforeStatement derives
 * limits from the time left and sends them when those in force no longer fit. Budgets nested on
 * one thread must end in reverse order, as each destructor puts back the one before it.
 */
#include "odbc_persistence/lock_wait_budget.h"

#include <algorithm>

#include "odbc/statement.h"
#include "odbc_persistence/dialect.h"

namespace qz::odbc_persistence {
namespace {

thread_local const LockWaitBudget* runningBudget = nullptr;

}  // namespace

LockWaitBudget::LockWaitBudget(odbc::Connection& connection, Milliseconds sessionLimit, Milliseconds total)
    : connection_(connection),
      sessionLimit_(sessionLimit),
      deadline_(Clock::now() + total),
      inForce_{sessionLimit, noLimit},
      outer_(runningBudget) {
    runningBudget = this;
    if (Dialect::of(connection).waitLimitsText(1, 1).empty()) return;
    connection_.setStatementHook(this);
    installed_ = true;
}

LockWaitBudget::~LockWaitBudget() {
    runningBudget = outer_;
    if (installed_) connection_.setStatementHook(nullptr);
}

const LockWaitBudget* LockWaitBudget::running() { return runningBudget; }

void LockWaitBudget::limitLocksOf(odbc::Connection& other) const {
    const std::wstring text = Dialect::of(other).waitLimitsText(static_cast<long>(limitNow().count()), 0);
    if (text.empty()) return;
    odbc::Statement statement(other);
    statement.setText(text);
    statement.execute(true);
}

bool LockWaitBudget::leavesRoomForAnotherRun() const {
    // With 1000 ms left, half is still the shortest limit of 500 ms.
    return deadline_ - Clock::now() >= 2 * shortestLimit;
}

LockWaitBudget::Milliseconds LockWaitBudget::left() const {
    return std::chrono::duration_cast<Milliseconds>(deadline_ - Clock::now());
}

LockWaitBudget::Milliseconds LockWaitBudget::limitNow() const {
    // With a session limit of 2000 ms, 6000 ms left gives 2000, 3000 gives 1500 and 400 gives 500.
    // The inner max keeps the upper bound from falling below the lower one, which clamp requires.
    return std::clamp(left() / 2, shortestLimit, std::max(sessionLimit_, shortestLimit));
}

LockWaitBudget::Milliseconds LockWaitBudget::statementLimitNow() const {
    return std::max(left(), shortestLimit);
}

bool LockWaitBudget::stoppedStatement(const odbc::odbc_error& error) const {
    // With 4000 ms in force, a cancel after 1200 ms came from elsewhere and does not count.
    return installed_ && error.isStatementCancelled() && inForce_.statement != noLimit &&
           Clock::now() - statementStart_ >= inForce_.statement;
}

void LockWaitBudget::beforeStatement(odbc::Connection& connection, const std::wstring& text) {
    // Limits set for a transaction ended with it.
    if (!connection.isTransactionOpen()) inForce_ = {sessionLimit_, noLimit};
    const Limits wanted{limitNow(), Dialect::locksRowsItReads(text) ? statementLimitNow() : noLimit};
    // A limit in all that an earlier statement got is lifted for one that
    // only works: back to the session's own, which an administrator may have
    // set for the login, the database or the server.
    const bool lift = wanted.statement == noLimit && inForce_.statement != noLimit;
    // With 2000 ms in force, a wanted 1800 sends nothing, while 1700 does.
    if (lift || inForce_.lock - wanted.lock > tolerance || inForce_.statement - wanted.statement > tolerance) {
        const long statementLimit = wanted.statement == noLimit ? 0 : static_cast<long>(wanted.statement.count());
        odbc::Statement statement(connection);
        statement.setText(
            Dialect::of(connection).waitLimitsText(static_cast<long>(wanted.lock.count()), statementLimit));
        statement.execute(true);
        inForce_ = wanted;
    }
    // Taken after the limits are sent, so that their round trip is not counted as the statement's
    // time.
    statementStart_ = Clock::now();
}

}  // namespace qz::odbc_persistence
