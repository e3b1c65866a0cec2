/*
 * Interposes SQLEndTran: a call that binds to this definition adds to a tally kept per connection
 * handle and is then forwarded, and a counter reports that tally minus what it read when
 * constructed.
 */
#include "commit_counter.h"

#include <dlfcn.h>
#include <sql.h>

#include <cstdlib>
#include <map>
#include <utility>

namespace {

// Per connection handle: commits, rollbacks. The tests run on one thread.
std::map<SQLHANDLE, std::pair<int, int>>& endings() {
    static std::map<SQLHANDLE, std::pair<int, int>> counts;
    return counts;
}

}  // namespace

extern "C" SQLRETURN SQL_API SQLEndTran(SQLSMALLINT handleType, SQLHANDLE handle,
                                        SQLSMALLINT completionType) {
    using EndTran = SQLRETURN(SQL_API*)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT);
    // RTLD_NEXT finds the definition after this one in load order; a plain call by name would
    // recurse into this function.
    static const auto driverManager = reinterpret_cast<EndTran>(dlsym(RTLD_NEXT, "SQLEndTran"));
    if (!driverManager) std::abort();
    if (handleType == SQL_HANDLE_DBC) {
        // Counted before the driver answers, so a commit that fails counts too. Calls on an
        // environment handle are passed on uncounted.
        auto& count = endings()[handle];
        (completionType == SQL_COMMIT ? count.first : count.second) += 1;
    }
    return driverManager(handleType, handle, completionType);
}

namespace qz::odbc_dpm::testing {

CommitCounter::CommitCounter(const odbc::Connection& connection)
    : connection_(connection),
      commitsAtStart_(endings()[connection.getHandle().get()].first),
      rollbacksAtStart_(endings()[connection.getHandle().get()].second) {}

int CommitCounter::commits() const {
    return endings()[connection_.getHandle().get()].first - commitsAtStart_;
}

int CommitCounter::rollbacks() const {
    return endings()[connection_.getHandle().get()].second - rollbacksAtStart_;
}

}  // namespace qz::odbc_dpm::testing
