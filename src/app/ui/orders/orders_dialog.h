#pragma once
// The orders journal behind Open: the orders of table "Orders" (archived
// ones only on request), archived first, then by state (ready first), then
// by code; the chosen order's key for the frame, and deletion of orders
// other than the open one. It reads the rows itself and never loads an order.
#include <cstdint>
#include <memory>

#include "app/core/catalogues/catalogue_store.h"
#include "wx/dialog_base.h"

class wxCheckBox;
class wxGridEvent;
class wxToolBar;
class wxUpdateUIEvent;

namespace qz::odbc_dpm {
class ODBCDataSource;
}
namespace qz::dpm {
class DataGrid;
}

namespace qz::Tavrin {

class AppContext;
class CatalogueRows;

namespace ordersList {
constexpr int deleteOrder = 4097;
constexpr int openOrder = 4098;
constexpr int showArchive = 4099;
}  // namespace ordersList

class OrdersDialog : public wx::Dialog {
public:
    // Reads the rows of the context's data connection; a database error escapes.
    explicit OrdersDialog(AppContext& context);
    ~OrdersDialog() override;  // keeps the size under "OrdersDialog"

    // The key of the cursor's row, -1 when the cursor is on no row.
    std::int32_t getSelectedOrderId() const;

    dpm::DataGrid* grid() const { return grid_; }
    wxCheckBox* archiveBox() const { return archiveBox_; }
    wxToolBar* toolbar() const { return toolbar_; }
    odbc_dpm::ODBCDataSource& rows() const;

    void onArchiveFilter(wxCommandEvent& event);
    void onDelete(wxCommandEvent& event);
    void onOpen(wxCommandEvent& event);

private:
    void onUpdateUI(wxUpdateUIEvent& event);
    void onCellDoubleClick(wxGridEvent& event);
    CatalogueDatabase db_;
    std::unique_ptr<CatalogueRows> rows_;
    dpm::DataGrid* grid_ = nullptr;
    wxToolBar* toolbar_ = nullptr;
    wxCheckBox* archiveBox_ = nullptr;
};

// Shows the journal modally: the key of the order to open, 0 for none.
std::int32_t chooseOrderToOpen(AppContext& context);

}  // namespace qz::Tavrin
