/*
 * Forwards three frequent requests to the application data, so that an implementation of the
 * context supplies data() alone and these answers follow from it.
 */
#include "app/ui/context/app_context.h"

#include "app/core/database/application_data.h"

namespace qz::Tavrin {

std::shared_ptr<pvn::Order> AppContext::getCurrentOrder() { return data().getCurrentOrder(); }

odbc::Connection& AppContext::getDataConnection() { return data().getDataConnection(); }

const std::shared_ptr<persistence::WeakControlledValueRegistry>& AppContext::getValueRegistry() {
    return data().getValueRegistry();
}

}  // namespace qz::Tavrin
