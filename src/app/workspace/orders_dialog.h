#pragma once
// The orders journal behind Open: the orders of table "Orders" (archived
// ones only on request), archived first, then by state (ready first), then
// by code; the chosen order's key for the frame, and deletion of orders
// other than the open one. It reads the rows itself and never loads an order.
#include <cstdint>
#include <memory>

#include "wx/dialog_base.h"

class wxCheckBox;
class wxGridEvent;
class wxToolBar;
class wxUpdateUIEvent;

namespace qz::odbc {
class Recordset;
class BoolDataHolder;
}
namespace qz::odbc_dpm {
class ODBCDataSource;
class ODBCIntDataField;
}
namespace qz::dpm {
class DataGrid;
}

namespace qz::Tavrin {

namespace ordersList {
constexpr int deleteOrder = 4097;
constexpr int openOrder = 4098;
constexpr int showArchive = 4099;
}  // namespace ordersList

class OrdersDialog : public wx::Dialog {
public:
    // Reads the rows; a database error escapes.
    OrdersDialog();
    ~OrdersDialog() override;  // keeps the size under "OrdersDialog"

    // The key of the cursor's row, -1 when the cursor is on no row.
    std::int32_t getSelectedOrderId() const;

    dpm::DataGrid* grid() const { return grid_; }
    wxCheckBox* archiveBox() const { return archiveBox_; }
    wxToolBar* toolbar() const { return toolbar_; }
    odbc_dpm::ODBCDataSource& rows() const { return *source_; }

    void onArchiveFilter(wxCommandEvent& event);
    void onDelete(wxCommandEvent& event);
    void onOpen(wxCommandEvent& event);

private:
    void onUpdateUI(wxUpdateUIEvent& event);
    void onCellDoubleClick(wxGridEvent& event);
    // Reads the rows again and ends the read's transaction.
    void refreshRows();

    // The recordset goes after the source that reads it.
    std::shared_ptr<odbc::Recordset> recordset_;
    std::shared_ptr<odbc::BoolDataHolder> archiveFilter_;
    std::shared_ptr<odbc_dpm::ODBCDataSource> source_;
    std::shared_ptr<odbc_dpm::ODBCIntDataField> keyField_;
    dpm::DataGrid* grid_ = nullptr;
    wxToolBar* toolbar_ = nullptr;
    wxCheckBox* archiveBox_ = nullptr;
};

// Shows the journal modally: the key of the order to open, 0 for none.
std::int32_t chooseOrderToOpen();

}  // namespace qz::Tavrin
