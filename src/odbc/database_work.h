#pragma once
// The one way the program reads from and writes to its database: each piece
// of work runs in a transaction of its own, which ends on every road. A read
// left open would hold its locks between two user actions (on SQLite against
// every other desktop's write, on PostgreSQL against their start-up
// upgrades); a write is whole or not at all. A read of several statements
// sees one committed state of the database, whatever other desktops commit
// meanwhile. Work never nests: a piece of work started while another holds
// the connection is a fault of the caller.
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "odbc/connection.h"
#include "odbc/transaction.h"

namespace qz::odbc {

namespace detail {

// Marks the connection as held for the length of one piece of work.
class RunningWork {
public:
    explicit RunningWork(Connection& connection) : connection_(connection) {
        if (connection_.workRunning)
            throw std::logic_error("database work started inside another piece of work");
        connection_.workRunning = true;
    }
    ~RunningWork() { connection_.workRunning = false; }
    RunningWork(const RunningWork&) = delete;
    RunningWork& operator=(const RunningWork&) = delete;

private:
    Connection& connection_;
};

template <class Work>
auto inTransaction(Connection& connection, Work&& work) {
    RunningWork running(connection);
    Transaction transaction(connection);
    if constexpr (std::is_void_v<decltype(work())>) {
        std::forward<Work>(work)();
        transaction.commit();
    } else {
        auto result = std::forward<Work>(work)();
        transaction.commit();
        return result;
    }
}

// Makes the transaction just begun a read of one committed state: on
// PostgreSQL, whose READ COMMITTED lets each statement see the commits made
// before it, a read-only transaction at REPEATABLE READ; SQLite's read
// transaction sees one state already.
void beginConsistentRead(Connection& connection);

// Runs the statement that the connection has every write run first, if any
// (Connection::writeLockStatement): the write then holds what it will
// write before it reads.
void beginWrite(Connection& connection);

}  // namespace detail

// Runs a read and ends its transaction: committed after the work, rolled back
// when the work throws (the error passes on). Every statement of the work
// sees the same committed state; the work writes nothing. Gives what the
// work gives.
template <class Work>
auto readFromDatabase(Connection& connection, Work&& work) {
    return detail::inTransaction(connection, [&]() -> decltype(auto) {
        detail::beginConsistentRead(connection);
        return std::forward<Work>(work)();
    });
}

// Runs a write: committed when the work ends, rolled back when it or the
// commit throws (the error passes on). Before the work reads anything, the
// write takes the lock that the connection names for writes (on SQLite the
// file's write lock), so that it waits for another desktop's write before
// it starts instead of in the middle. Gives what the work gives.
template <class Work>
auto writeToDatabase(Connection& connection, Work&& work) {
    return detail::inTransaction(connection, [&]() -> decltype(auto) {
        detail::beginWrite(connection);
        return std::forward<Work>(work)();
    });
}

}  // namespace qz::odbc
