#pragma once
// The time one action may spend waiting for other desktops' locks, all its
// statements and all its runs together. The server's limit counts per lock,
// and one row can make a statement wait twice (first for the desktop queued
// before it, then for the one holding the row): so while the budget is
// installed, each statement of the connection may wait for each lock at
// most half of what is left of it. A statement that locks the rows it
// reads (Dialect::locksRowsItReads) waits once for each, so it may also
// take at most what is left in all; the server cancels it there, and such
// a stop counts as another desktop's (stoppedStatement). Every other
// statement runs as long as its own work takes (under the session's own
// limit in all, if the login, the database or the server sets one): the
// action's own work is never cut short, however much of the budget it has
// spent. The keys the action draws on the key generator's connection wait
// for the key table's rows within the same budget (limitLocksOf). Where the
// wait cannot be limited per statement (SQLite), the budget only tells
// whether another run fits.
#include <chrono>
#include <string>

#include "odbc/connection.h"
#include "odbc/odbc_error.h"

namespace qz::odbc_persistence {

class LockWaitBudget : private odbc::IStatementHook {
public:
    using Clock = std::chrono::steady_clock;
    using Milliseconds = std::chrono::milliseconds;

    // The shortest limit given to a statement, per lock and in all: a long
    // action that ran past its budget by its own work still waits this long
    // for a lock.
    static constexpr Milliseconds shortestLimit{500};
    // A limit is set anew once it exceeds what is left by more than this:
    // a statement more every quarter of a second of the action at most.
    static constexpr Milliseconds tolerance{250};

    // sessionLimit: the limit per lock that the connection's session keeps
    // outside the budget's transactions; total: the budget, starting now.
    // The budget of this thread's actions while it lives (running).
    LockWaitBudget(odbc::Connection& connection, Milliseconds sessionLimit, Milliseconds total);
    ~LockWaitBudget() override;
    LockWaitBudget(const LockWaitBudget&) = delete;
    LockWaitBudget& operator=(const LockWaitBudget&) = delete;

    // The budget of the action that runs on this thread; null outside one.
    static const LockWaitBudget* running();
    // Limits how long each lock of the next statements of the open
    // transaction of another connection (the key generator's) may be waited
    // for, until that transaction ends, to what a lock gets now: its waits
    // then count within this budget like the action's own. Nothing where the
    // wait cannot be limited per statement.
    void limitLocksOf(odbc::Connection& other) const;

    // Whether a run that another desktop's lock stopped may run once more
    // within the budget.
    bool leavesRoomForAnotherRun() const;
    // The limit each lock of a statement run now gets.
    Milliseconds limitNow() const;
    // The limit a statement that locks the rows it reads, run now, gets in
    // all.
    Milliseconds statementLimitNow() const;
    // Whether error is the connection's last statement, cancelled by the
    // server once it had run for the whole limit the budget gave it. Only a
    // statement that locks the rows it reads gets such a limit, and it
    // takes a small part of the shortest limit for its own work (it reads
    // rows by their keys): it waited for other desktops' locks, a stop like
    // a lock not granted within its limit. A cancel that someone asked for
    // sooner is none.
    bool stoppedStatement(const odbc::odbc_error& error) const;

private:
    // The limits the server applies to a statement of the connection.
    struct Limits {
        Milliseconds lock;
        Milliseconds statement;
    };
    // No limit of the budget's: the session's own, if any.
    static constexpr Milliseconds noLimit = Milliseconds::max();

    Milliseconds left() const;
    void beforeStatement(odbc::Connection& connection, const std::wstring& text) override;

    odbc::Connection& connection_;
    Milliseconds sessionLimit_;
    Clock::time_point deadline_;
    Limits inForce_;
    // When the last statement was about to be sent.
    Clock::time_point statementStart_;
    bool installed_ = false;
    // The thread's budget before this one.
    const LockWaitBudget* outer_;
};

}  // namespace qz::odbc_persistence
