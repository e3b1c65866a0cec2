/*
 * Joins the general catalogue page to sheet stock: the constructor hands the base a description
 * with editSheetBalance as its editor, and a record store on the catalogue database. The remaining
 * methods forward to the window, to the controller or to the base's typed loading.
 */
#include "app/ui/catalogues/sheet_balance_panel.h"

#include "app/ui/catalogues/catalogue_context.h"
#include "app/ui/catalogues/catalogue_window.h"
#include "app/ui/catalogues/sheet_balance_edit_dialog.h"

namespace qz::Tavrin {

// The unnamed flag is ignored and false goes to the base, so the page never enters choose mode
// even when a caller asks for it.
SheetBalancePanel::SheetBalancePanel(wxWindow* parent, bool, AppContext& context)
    : CataloguePanel(parent, false, catalogue::sheetStockCatalogue(editWith(editSheetBalance, context)),
                     std::make_unique<StoredRecords<pvn::SheetBalanceClass>>(catalogueDatabase(context)), context) {}

wxCheckBox* SheetBalancePanel::zeroStockBox() const { return window().parameterCheck(); }

// The filter is a number for the window: 1 shows the empty rows too, 0 hides them.
void SheetBalancePanel::showZeroStock(bool show) { window().setParameter(L"allFilter", show ? 1 : 0); }

std::shared_ptr<pvn::SheetBalance> SheetBalancePanel::loadSelected() {
    return loadSelectedAs<pvn::SheetBalance>();
}

void SheetBalancePanel::editObject(const std::shared_ptr<pvn::SheetBalance>& record) {
    controller().edit(record);
}

}  // namespace qz::Tavrin
