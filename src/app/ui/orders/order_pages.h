#pragma once
// Puts the order workspace's pages (parameters, content) and the orders
// journal into the frame's page makers; called at start-up.
#include "app/ui/shell/page_makers.h"

namespace qz::Tavrin {

class AppContext;

void addOrderPages(PageMakers& makers, AppContext& context);

}  // namespace qz::Tavrin
