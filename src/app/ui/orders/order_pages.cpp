/*
 * Registers lambdas that build a page or run the orders journal when they are called, not at
 * registration; each holds the context by reference, so the context must outlive the makers.
 */
#include "app/ui/orders/order_pages.h"

#include "app/core/shell/command_rules.h"
#include "app/ui/orders/order_content_panel.h"
#include "app/ui/orders/order_parameters_panel.h"
#include "app/ui/orders/orders_dialog.h"

namespace qz::Tavrin {

void addOrderPages(PageMakers& makers, AppContext& context) {
    makers.pages[commands::orderParameters] = [&context](wxWindow* parent) {
        return new OrderParametersPanel(parent, context);
    };
    makers.pages[commands::orderContent] = [&context](wxWindow* parent) {
        return new OrderContentPanel(parent, context);
    };
    makers.chooseOrder = [&context] { return chooseOrderToOpen(context); };
}

}  // namespace qz::Tavrin
