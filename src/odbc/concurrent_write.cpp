/*
 * Runs a write and, when it meets a concurrency conflict, gives it one more run before raising a
 * translated error.
 */
#include "odbc/concurrent_write.h"

#include "odbc/odbc_error.h"
#include "tools/logger.h"
#include "tools/text.h"
#include "tools/translation.h"

namespace qz::odbc {

concurrent_change_error::concurrent_change_error()
    : std::runtime_error(tools::toNarrow(tools::translate(concurrentChangeText))) {}

void repeatOnceOnConflict(const std::function<void()>& attempt, const std::function<bool()>& runsAgain) {
    for (int run = 1;; ++run) {
        try {
            attempt();
            return;
        } catch (const odbc_error& error) {
            if (!error.isConcurrencyConflict()) throw;
            tools::Logger::instance().log(tools::toWide(error.what()) + L", " + error.getDiagnostics());
            // The second run is tested first, so runsAgain is asked only after the first conflict;
            // an empty one permits the repeat.
            if (run == 2 || (runsAgain && !runsAgain())) throw concurrent_change_error();
        }
    }
}

}  // namespace qz::odbc
