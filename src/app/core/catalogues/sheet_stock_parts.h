#pragma once
// What a stock record needs before it is shown or copied.
#include "pvn/sheet_balance.h"

namespace qz::Tavrin {

// Gives a record stored without them a batch of one sheet, a 1 × 1 sheet
// format and a cut policy without machine.
void ensureStockParts(pvn::SheetBalance& record);

}  // namespace qz::Tavrin
