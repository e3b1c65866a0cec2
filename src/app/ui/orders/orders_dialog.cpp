/*
 * Shows the orders journal in a modal dialog and yields the chosen order's key. The catalogue
 * window displays the list, the controller carries out commands and says which are enabled, and
 * the dialog forwards menu and update events to it. chooseOrderToOpen wraps the whole exchange
 * into one call that returns 0 when no order was chosen.
 */
#include "app/ui/orders/orders_dialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/sizer.h>

#include "app/core/catalogues/catalogue_controller.h"
#include "app/core/catalogues/catalogue_store.h"
#include "app/ui/catalogues/catalogue_context.h"
#include "app/ui/catalogues/catalogue_window.h"
#include "dpm/data_grid.h"
#include "pvn/pvn_classes.h"
#include "tools/translation.h"

namespace qz::Tavrin {

namespace {

const wchar_t* const settingsSection = L"OrdersDialog";

// The open button below has the id wxID_OK, and chooseOrderToOpen tests for it; if the journal's
// own constant ever differed, the build would stop here.
static_assert(catalogue::journal::okButton == wxID_OK);

}  // namespace

OrdersDialog::OrdersDialog(AppContext& context)
    : wx::Dialog(tools::translate(L"Выберите заказ")),
      description_(catalogue::ordersJournal()),
      records_(std::make_unique<StoredRecords<pvn::OrderClass>>(catalogueDatabase(context))) {
    using tools::translate;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    window_ = new CatalogueWindow(this, description_, true, context);
    // The two refer to each other, so the window is built first, the controller is given it, and
    // only then is the window told of its controller.
    controller_ = std::make_unique<catalogue::CatalogueController>(description_, *records_, *window_);
    window_->setController(controller_.get());
    sizer->Add(window_, 1, wxGROW);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* open = new wxButton(this, wxID_OK, translate(L"Открыть"), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, wxS("button"));
    open->SetDefault();
    buttons->Add(open, 0, wxALIGN_CENTRE);
    buttons->Add(new wxButton(this, wxID_CANCEL, translate(L"Отменить")), 0, wxALIGN_CENTRE | wxLEFT, 8);
    sizer->Add(buttons, 0, wxALIGN_CENTRE | wxALL, 8);

    Bind(wxEVT_UPDATE_UI, &OrdersDialog::onUpdateUI, this);
    Bind(wxEVT_MENU, &OrdersDialog::onDelete, this, ordersList::deleteOrder);
    Bind(wxEVT_MENU, &OrdersDialog::onOpen, this, ordersList::openOrder);

    Fit();
    Layout();
    keepSizeIn(settingsSection);
    Centre();
    // The keys start in the list: with no order to open, "Открыть" cannot
    // take the focus, and a dialog whose focus is nowhere ignores Escape.
    window_->grid()->SetFocus();
}

OrdersDialog::~OrdersDialog() {
    // The window asks the controller and reads the description, which go
    // with the members; the base keeps the size.
    DestroyChildren();
}

std::int32_t OrdersDialog::getSelectedOrderId() const { return window_->selectedKey(); }

dpm::DataGrid* OrdersDialog::grid() const { return window_->grid(); }

wxCheckBox* OrdersDialog::archiveBox() const { return window_->parameterCheck(); }

wxToolBar* OrdersDialog::toolbar() const { return window_->toolbar(); }

void OrdersDialog::onUpdateUI(wxUpdateUIEvent& event) {
    // This tests whether the controller answered, not what it answered: a returned false still
    // enters and disables the item, while no answer lets the event go on to other handlers.
    if (const auto enabled = controller_->isEnabled(event.GetId()))
        event.Enable(*enabled);
    else
        event.Skip();
}

void OrdersDialog::onArchiveFilter(wxCommandEvent&) { window_->applyParameterCheck(); }

void OrdersDialog::onDelete(wxCommandEvent&) { controller_->command(ordersList::deleteOrder); }

void OrdersDialog::onOpen(wxCommandEvent&) { controller_->command(ordersList::openOrder); }

std::int32_t chooseOrderToOpen(AppContext& context) {
    OrdersDialog dialog(context);
    if (dialog.ShowModal() != wxID_OK) return 0;
    // A negative key becomes 0, the same result as cancelling: -1 gives 0, while 57 stays 57.
    return std::max(dialog.getSelectedOrderId(), 0);
}

}  // namespace qz::Tavrin
