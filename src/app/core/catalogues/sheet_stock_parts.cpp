/*
 * Fills in what a stock record lacks from the outside in, batch, then sheet scheme, then cut
 * policy, since each step reads through the part the step before made sure of; parts already there
 * are kept.
 */
#include "app/core/catalogues/sheet_stock_parts.h"

#include <memory>

#include "cutting/sheet_scheme.h"

namespace qz::Tavrin {

void ensureStockParts(pvn::SheetBalance& record) {
    if (!record.sheetBatch) record.sheetBatch = std::make_shared<cutting::SheetBatchScheme>(nullptr, 1);
    auto& batch = *record.sheetBatch;
    if (!batch.sheetScheme)
        batch.sheetScheme = cutting::makeSheetScheme(std::make_shared<cutting::SheetCutPolicy>(), L"", 1, 1);
    if (!batch.sheetScheme->cutPolicy) batch.sheetScheme->cutPolicy = std::make_shared<cutting::SheetCutPolicy>();
}

}  // namespace qz::Tavrin
