#include "app/workspace/order_pages.h"

#include "app/shell/command_rules.h"
#include "app/shell/page_makers.h"
#include "app/workspace/order_content_panel.h"
#include "app/workspace/order_parameters_panel.h"
#include "app/workspace/orders_dialog.h"

namespace qz::Tavrin {

void installOrderPages() {
    auto& makers = pageMakers();
    makers.pages[commands::orderParameters] = [](wxWindow* parent) {
        return new OrderParametersPanel(parent);
    };
    makers.pages[commands::orderContent] = [](wxWindow* parent) { return new OrderContentPanel(parent); };
    makers.chooseOrder = chooseOrderToOpen;
}

}  // namespace qz::Tavrin
