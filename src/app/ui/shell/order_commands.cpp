/*
 * Runs the context's order operations and reports each as a bool: both commands pass a lambda to
 * one helper, which alone holds the try and the catch.
 */
#include "app/ui/shell/order_commands.h"

#include <functional>

#include "app/core/orders/order_operations.h"
#include "app/ui/context/app_context.h"
#include "odbc/odbc_error.h"
#include "tools/errors.h"
#include "tools/logger.h"
#include "tools/text.h"
#include "wx/guarded_dispatch.h"

namespace qz::Tavrin {
namespace {

// Only odbc_error becomes false; an exception of another type leaves through here. The commands
// pass their own __FILE__ and __LINE__, since macros expanded in this function would log the same
// place for both.
bool showingDatabaseErrors(const std::function<void()>& operation, const char* file, int line) {
    try {
        operation();
        return true;
    } catch (const odbc::odbc_error& error) {
        // The diagnostics, then where the failure was seen.
        tools::Logger::instance().log(
            tools::toWide(tools::makeErrorText(error.getDiagnostics(), file, line)));
        wx::showDatabaseError(error);
        return false;
    }
}

}  // namespace

bool saveCurrentOrder(AppContext& context) {
    return showingDatabaseErrors([&] { context.orders().saveOrder(); }, __FILE__, __LINE__);
}

bool openStoredOrder(AppContext& context, std::int32_t key) {
    return showingDatabaseErrors([&] { context.orders().openOrder(key); }, __FILE__, __LINE__);
}

}  // namespace qz::Tavrin
