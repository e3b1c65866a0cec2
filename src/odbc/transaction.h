#pragma once
// One unit of work on a connection: rolled back unless commit() is reached.
// On a connection in auto-commit mode the scope turns auto-commit off for
// its lifetime and back on at its end, so that several statements commit
// together.
#include <functional>

#include "odbc/connection.h"

namespace qz::odbc {

// Runs work with the connection in auto-commit mode, the mode it had put
// back afterwards, also when work throws: for session settings that no
// rollback of later work may undo, and for statements that a database
// refuses inside a transaction.
void runInAutoCommit(Connection& connection, const std::function<void()>& work);

class Transaction {
public:
    explicit Transaction(Connection& connection);
    // Rolls back what is not committed; never throws (failures are logged).
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    // For callers that must see a failed rollback; the scope is then closed.
    void rollback();

private:
    void finish(bool commit);

    Connection& connection_;
    bool restoreAutoCommit_ = false;
    bool open_ = true;
};

}  // namespace qz::odbc
