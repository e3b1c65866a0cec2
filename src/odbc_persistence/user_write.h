#pragma once
// Every write of the database that the user starts (an order's save or
// change of state, a catalogue record's save or delete, a row edited in
// place, a folder) runs here:
// - a run that another desktop's transaction stops runs once more by itself
//   (odbc::repeatOnceOnConflict);
// - all its waits for other desktops' locks, every statement and both runs
//   together, stay within twice the connection's lock wait limit
//   (LockWaitBudget), so the user waits a bounded time however many
//   desktops queue for the same rows and however many rows one statement
//   locks; a statement the budget stopped counts as stopped by another
//   desktop's transaction;
// - a run that met a new record's key with a stored row already (a unique
//   key violated) runs once more by itself, after the key source was moved
//   above every key in use (odbc/taken_key.h);
// - a run that did not go through takes back the keys it gave to new
//   objects (drawn_keys.h), unless its commit got no answer;
// - what the opening of the database left undone for another desktop's
//   write (odbc::Connection::workLeftUndone) is made first; stopped again,
//   the write is not run (concurrent_change_error);
// - meanwhile the program shows that it waits (the busy pointer over its
//   windows), through the display the windows install.
#include <chrono>
#include <functional>

#include "odbc/connection.h"

namespace qz::odbc_persistence {

// What the user sees while a write may wait on another desktop. Told on
// the thread that runs the write.
class IWriteWaitDisplay {
public:
    virtual ~IWriteWaitDisplay() = default;
    virtual void beginWait() = 0;
    virtual void endWait() noexcept = 0;
};

// Null: nothing is shown (the program's core without windows). The display
// outlives its installation.
void installWriteWaitDisplay(IWriteWaitDisplay* display);

// The time all lock waits of one write may take: twice the connection's
// limit; none without one.
std::chrono::milliseconds writeWaitBudget(const odbc::Connection& connection);

// Runs attempt, one whole write whose transaction ends inside it, as above.
// concurrent_change_error when two runs, or a run that leaves the budget
// no room for another, or the work left undone before them, were stopped;
// odbc::taken_key_error when the run with moved keys met a taken key again;
// any other error passes on.
void runUserWrite(odbc::Connection& connection, const std::function<void()>& attempt);

}  // namespace qz::odbc_persistence
