#pragma once
// The windows the program supplies at start-up, made over its context: the
// part imports with their choosers put into the context, and the makers of
// every selector item's page and of the orders list returned for the frame.
#include "app/ui/shell/page_makers.h"

namespace qz::Tavrin {

class AppContext;

PageMakers supplyProgramWindows(AppContext& context);

}  // namespace qz::Tavrin
