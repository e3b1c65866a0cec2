#include "odbc/transaction.h"

#include "odbc/driver_info.h"
#include "odbc/odbc_error.h"

namespace qz::odbc {

void runInAutoCommit(Connection& connection, const std::function<void()>& work) {
    const bool manual = !isAutoCommit(connection);
    if (manual) connection.setAutoCommit(true);
    try {
        work();
    } catch (...) {
        if (manual) connection.setAutoCommit(false);
        throw;
    }
    if (manual) connection.setAutoCommit(false);
}

Transaction::Transaction(Connection& connection) : connection_(connection) {
    if (isAutoCommit(connection_)) {
        connection_.setAutoCommit(false);
        restoreAutoCommit_ = true;
    }
}

Transaction::~Transaction() {
    try {
        if (open_) finish(false);
    } catch (...) {
        logDestructorException(__FILE__, __LINE__);
    }
}

void Transaction::commit() { finish(true); }

void Transaction::rollback() { finish(false); }

void Transaction::finish(bool commit) {
    if (!open_) return;
    open_ = false;
    // Auto-commit goes back on even when the end of the work fails.
    struct Restore {
        Connection& connection;
        bool active;
        ~Restore() {
            if (!active) return;
            try {
                connection.setAutoCommit(true);
            } catch (...) {
                logDestructorException(__FILE__, __LINE__);
            }
        }
    } restore{connection_, restoreAutoCommit_};
    if (!commit) {
        connection_.rollback();
        return;
    }
    try {
        connection_.commit();
    } catch (...) {
        // A refused commit (a busy database) must not leave the work pending
        // for the next statement to carry along.
        try {
            connection_.rollback();
        } catch (...) {
            logDestructorException(__FILE__, __LINE__);
        }
        throw;
    }
}

}  // namespace qz::odbc
