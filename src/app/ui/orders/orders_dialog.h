#pragma once
// The orders journal behind Open: the orders of table "Orders" (archived
// ones only on request), archived first, then by state (ready first), then
// by code; the chosen order's key for the frame, and deletion of orders
// other than the open one. It shows the one catalogue window in choose mode
// over the journal's description, its commands in the catalogue controller;
// it reads the rows itself and never loads an order.
#include <cstdint>
#include <memory>

#include "app/core/catalogues/catalogue_descriptions.h"
#include "wx/dialog_base.h"

class wxCheckBox;
class wxToolBar;
class wxUpdateUIEvent;

namespace qz::dpm {
class DataGrid;
}

namespace qz::Tavrin {

class AppContext;
class CatalogueWindow;
namespace catalogue {
class CatalogueController;
class CatalogueRecords;
}  // namespace catalogue

namespace ordersList {
constexpr int deleteOrder = catalogue::journal::deleteOrder;
constexpr int openOrder = catalogue::journal::openOrder;
constexpr int showArchive = catalogue::journal::showArchive;
}  // namespace ordersList

class OrdersDialog : public wx::Dialog {
public:
    // Reads the rows of the context's data connection; a database error escapes.
    explicit OrdersDialog(AppContext& context);
    ~OrdersDialog() override;  // keeps the size under "OrdersDialog"

    // The key of the cursor's row, -1 when the cursor is on no row.
    std::int32_t getSelectedOrderId() const;

    CatalogueWindow& window() const { return *window_; }
    dpm::DataGrid* grid() const;
    wxCheckBox* archiveBox() const;
    wxToolBar* toolbar() const;

    void onArchiveFilter(wxCommandEvent& event);
    void onDelete(wxCommandEvent& event);
    void onOpen(wxCommandEvent& event);

private:
    void onUpdateUI(wxUpdateUIEvent& event);

    catalogue::Description description_;
    std::unique_ptr<catalogue::CatalogueRecords> records_;
    CatalogueWindow* window_ = nullptr;
    std::unique_ptr<catalogue::CatalogueController> controller_;
};

// Shows the journal modally: the key of the order to open, 0 for none.
std::int32_t chooseOrderToOpen(AppContext& context);

}  // namespace qz::Tavrin
