#pragma once
// One unit of work on a connection: rolled back unless commit() is reached.
// On a connection in auto-commit mode the scope turns auto-commit off for
// its lifetime and back on at its end, so that several statements commit
// together.
#include "odbc/connection.h"

namespace qz::odbc {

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
