#pragma once
// Counts the transactions that end on a connection. This test executable
// stands in for the driver manager's SQLEndTran and passes every call on, so
// the commits and rollbacks of the code under test can be counted without
// any hook in that code.
#include "odbc/connection.h"

namespace qz::odbc_dpm::testing {

class CommitCounter {
public:
    // Counts from now on, on that connection only.
    explicit CommitCounter(const odbc::Connection& connection);
    int commits() const;
    int rollbacks() const;

private:
    const odbc::Connection& connection_;
    int commitsAtStart_;
    int rollbacksAtStart_;
};

}  // namespace qz::odbc_dpm::testing
