#pragma once
// Sheet stock: standard sheets and the offcuts that orders put into stock.
#include <cstdint>
#include <memory>
#include <string>

#include "cutting/sheet_scheme.h"
#include "pvn/catalogue.h"

namespace qz::pvn {

// A number of sheets of one format of one material.
class SheetBalance : public persistence::IdSupport {
public:
    enum Class : std::int32_t { stockSheet = 0, offcut = 1 };

    // One sheet of a new 1 × 1 format without machine, free for use.
    SheetBalance();

    // A new record with key 0 and a copy of the sheet batch and its format.
    std::shared_ptr<SheetBalance> clone() const;
    std::wstring getLabel() const;

    std::shared_ptr<cutting::SheetBatchScheme> sheetBatch;
    std::shared_ptr<Material> material;
    std::int32_t class_ = stockSheet;
    bool freeForUse = true;  // the optimiser may take sheets of it
};

// An offcut that an order put into stock, and how many sheets of it.
class OffcutSheetBalance {
public:
    OffcutSheetBalance() = default;
    OffcutSheetBalance(std::shared_ptr<SheetBalance> sheetBalance, std::int32_t quantity)
        : sheetBalance(std::move(sheetBalance)), quantity(quantity) {}

    std::shared_ptr<SheetBalance> sheetBalance;
    std::int32_t quantity = 0;
};

}  // namespace qz::pvn
