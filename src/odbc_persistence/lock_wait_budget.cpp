#include "odbc_persistence/lock_wait_budget.h"

#include <algorithm>

#include "odbc/statement.h"
#include "odbc_persistence/dialect.h"

namespace qz::odbc_persistence {

LockWaitBudget::LockWaitBudget(odbc::Connection& connection, Milliseconds sessionLimit, Milliseconds total)
    : connection_(connection),
      sessionLimit_(sessionLimit),
      deadline_(Clock::now() + total),
      inForce_(sessionLimit) {
    if (Dialect::of(connection).lockWaitLimitText(1).empty()) return;
    connection_.setStatementHook(this);
    installed_ = true;
}

LockWaitBudget::~LockWaitBudget() {
    if (installed_) connection_.setStatementHook(nullptr);
}

bool LockWaitBudget::leavesRoomForAnotherRun() const {
    return deadline_ - Clock::now() >= 2 * shortestLimit;
}

LockWaitBudget::Milliseconds LockWaitBudget::limitNow() const {
    const auto left = std::chrono::duration_cast<Milliseconds>(deadline_ - Clock::now());
    return std::clamp(left / 2, shortestLimit, std::max(sessionLimit_, shortestLimit));
}

void LockWaitBudget::beforeStatement(odbc::Connection& connection) {
    // A limit set for a transaction ended with it.
    if (!connection.isTransactionOpen()) inForce_ = sessionLimit_;
    const Milliseconds wanted = limitNow();
    if (inForce_ - wanted <= tolerance) return;
    odbc::Statement statement(connection);
    statement.setText(Dialect::of(connection).lockWaitLimitText(static_cast<long>(wanted.count())));
    statement.execute(true);
    inForce_ = wanted;
}

}  // namespace qz::odbc_persistence
