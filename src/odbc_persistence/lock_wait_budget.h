#pragma once
// The time one action may spend waiting for other desktops' locks, all its
// statements and all its runs together. The server's limit counts per lock,
// and one row can make a statement wait twice (first for the desktop queued
// before it, then for the one holding the row): so while the budget is
// installed, each statement of the connection may wait for each lock at
// most half of what is left of it. Where the wait cannot be limited per
// statement (SQLite), the budget only tells whether another run fits.
#include <chrono>

#include "odbc/connection.h"

namespace qz::odbc_persistence {

class LockWaitBudget : private odbc::IStatementHook {
public:
    using Clock = std::chrono::steady_clock;
    using Milliseconds = std::chrono::milliseconds;

    // The shortest limit given to a statement: a long action that ran past
    // its budget by its own work still waits this long for a lock.
    static constexpr Milliseconds shortestLimit{500};
    // A limit is set anew once it exceeds what is left by more than this:
    // a statement more every quarter of a second of the action at most.
    static constexpr Milliseconds tolerance{250};

    // sessionLimit: the limit that the connection's session keeps outside
    // the budget's transactions; total: the budget, starting now.
    LockWaitBudget(odbc::Connection& connection, Milliseconds sessionLimit, Milliseconds total);
    ~LockWaitBudget() override;
    LockWaitBudget(const LockWaitBudget&) = delete;
    LockWaitBudget& operator=(const LockWaitBudget&) = delete;

    // Whether a run that another desktop's lock stopped may run once more
    // within the budget.
    bool leavesRoomForAnotherRun() const;
    // The limit each lock of a statement run now gets.
    Milliseconds limitNow() const;

private:
    void beforeStatement(odbc::Connection& connection) override;

    odbc::Connection& connection_;
    Milliseconds sessionLimit_;
    Clock::time_point deadline_;
    // The limit the server applies now.
    Milliseconds inForce_;
    bool installed_ = false;
};

}  // namespace qz::odbc_persistence
