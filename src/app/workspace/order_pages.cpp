/*
 * Registers the order workspace with the frame: two makers that create a panel under the parent
 * they are given, and the order chooser; all three capture context by reference, so it must
 * outlive makers.
 */
#include "app/workspace/order_pages.h"

#include "app/shell/command_rules.h"
#include "app/workspace/order_content_panel.h"
#include "app/workspace/order_parameters_panel.h"
#include "app/workspace/orders_dialog.h"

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
