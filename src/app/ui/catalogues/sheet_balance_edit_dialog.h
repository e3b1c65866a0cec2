#pragma once
// The sheet stock dialog: code and size of the stock's sheet format, its
// material, the machine that cuts the format, the quantity on hand and
// whether the optimiser may take it.
#include <memory>

#include "app/core/catalogues/catalogue_description.h"
#include "app/core/catalogues/sheet_stock_parts.h"
#include "app/ui/catalogues/record_dialog.h"
#include "pvn/sheet_balance.h"

namespace qz::dpm {
class PersistentSingleDataSource;
}

namespace qz::Tavrin {

class AppContext;

class SheetBalanceEditDialog : public RecordDialog {
public:
    // The record must have its batch, sheet format and cut policy (ensureStockParts).
    SheetBalanceEditDialog(std::shared_ptr<pvn::SheetBalance> record, AppContext& context);
    ~SheetBalanceEditDialog() override;

    const std::shared_ptr<pvn::SheetBalance>& record() const { return record_; }

private:
    std::shared_ptr<pvn::SheetBalance> record_;
    std::shared_ptr<dpm::PersistentSingleDataSource> source_;
};

// Shows the dialog over the record (its missing parts made first); true on
// OK. Any other end puts the record, its batch and format back as they were.
// onOk: asked on OK, as editInDialog says.
bool editSheetBalance(const std::shared_ptr<pvn::SheetBalance>& record, AppContext& context,
                      const catalogue::OkStep& onOk = {});

}  // namespace qz::Tavrin
