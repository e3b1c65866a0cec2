#pragma once
// The sheet stock catalogue: stock sheets and offcuts (pvn::SheetBalance)
// filed by the folder of their sheet format under "sheets", kept through
// the sheet stock dialog. Rows whose quantity is not above zero stay hidden
// unless "Показать нулевые остатки" is ticked; a folder holding such rows
// still counts as holding records.
#include <memory>
#include <string>

#include "app/core/catalogues/catalogue_descriptions.h"
#include "app/core/catalogues/catalogue_store.h"
#include "app/ui/catalogues/catalogue_panel.h"
#include "pvn/pvn_classes.h"

class wxCheckBox;

namespace qz::Tavrin {

namespace sheetStock {
constexpr int showZeroStock = catalogue::showZeroStock;
}

class SheetBalancePanel : public CataloguePanel {
public:
    // A page only: never hosted by a chooser.
    SheetBalancePanel(wxWindow* parent, bool chooseMode, AppContext& context);

    static std::wstring typeName() { return L"class qz::Tavrin::SheetBalancePanel"; }

    wxCheckBox* zeroStockBox() const;
    // Shows or hides the rows without stock, as the check box does.
    void showZeroStock(bool show);

    std::shared_ptr<pvn::SheetBalance> loadSelected();
    void editObject(const std::shared_ptr<pvn::SheetBalance>& record);
};

}  // namespace qz::Tavrin
