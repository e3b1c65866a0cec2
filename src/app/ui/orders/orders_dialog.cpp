#include "app/ui/orders/orders_dialog.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

#include "app/core/catalogues/catalogue_descriptions.h"
#include "app/ui/catalogues/catalogue_rows.h"
#include "app/ui/shell/page_keys.h"
#include "app/ui/orders/page_header.h"
#include "app/ui/catalogues/catalogue_context.h"
#include "dpm/data_grid.h"
#include "dpm/lookup_chooser.h"
#include "odbc/odbc_error.h"
#include "odbc_dpm/odbc_data_source.h"
#include "pvn/pvn_classes.h"
#include "tools/logger.h"
#include "tools/translation.h"
#include "wx/guarded_dispatch.h"
#include "wx/message_sink.h"

namespace qz::Tavrin {

namespace {

const wchar_t* const settingsSection = L"OrdersDialog";

}  // namespace

OrdersDialog::OrdersDialog(AppContext& context)
    : wx::Dialog(tools::translate(L"Выберите заказ")),
      db_(catalogueDatabase(context)),
      rows_(std::make_unique<CatalogueRows>(catalogue::ordersJournal(), db_.data, false, 0)) {
    using tools::translate;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    toolbar_ = makeHeaderToolbar(this, L" Журнал заказов ");
    addHeaderTool(toolbar_, ordersList::openOrder, L"OPEN", L"Открыть заказ (Enter)");
    addHeaderTool(toolbar_, ordersList::deleteOrder, L"DELETE", L"Удалить заказ (Delete)");
    toolbar_->AddSeparator();
    toolbar_->AddControl(new wxStaticText(toolbar_, wxID_ANY, wxS(" ")));
    archiveBox_ = new wxCheckBox(toolbar_, ordersList::showArchive, translate(L"Показать архивные"),
                                 wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, wxS("check"));
    toolbar_->AddControl(archiveBox_);
    toolbar_->Realize();
    sizer->Add(toolbar_, 0, wxGROW | wxLEFT | wxRIGHT | wxTOP, 2);

    // A focused button keeps Enter: "Отменить" cancels.
    bindPageKeys(this,
                 {{wxACCEL_NORMAL, WXK_DELETE, ordersList::deleteOrder},
                  {wxACCEL_NORMAL, WXK_RETURN, ordersList::openOrder}},
                 [](const wxKeyEvent& key) {
                     return key.GetKeyCode() == WXK_RETURN && dynamic_cast<wxButton*>(FindFocus());
                 });

    grid_ = new dpm::DataGrid(this, rows_->source());
    grid_->allowRowChanges = false;
    grid_->EnableEditing(false);
    grid_->AutoSizeColumns(true);
    sizer->Add(grid_, 1, wxGROW | wxALL, 3);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* open = new wxButton(this, wxID_OK, translate(L"Открыть"), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, wxS("button"));
    open->SetDefault();
    buttons->Add(open, 0, wxALIGN_CENTRE);
    buttons->Add(new wxButton(this, wxID_CANCEL, translate(L"Отменить")), 0, wxALIGN_CENTRE | wxLEFT, 8);
    sizer->Add(buttons, 0, wxALIGN_CENTRE | wxALL, 8);

    Bind(wxEVT_UPDATE_UI, &OrdersDialog::onUpdateUI, this);
    Bind(wxEVT_CHECKBOX, &OrdersDialog::onArchiveFilter, this, ordersList::showArchive);
    Bind(wxEVT_MENU, &OrdersDialog::onDelete, this, ordersList::deleteOrder);
    Bind(wxEVT_TOOL, &OrdersDialog::onOpen, this, ordersList::openOrder);
    grid_->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &OrdersDialog::onCellDoubleClick, this);

    Fit();
    Layout();
    SetSize(dpm::loadChooserSize(settingsSection));
    Centre();
}

OrdersDialog::~OrdersDialog() {
    try {
        dpm::saveChooserSize(settingsSection, GetSize());
    } catch (...) {
        tools::logSwallowed(L"OrdersDialog", std::current_exception());
    }
    DestroyChildren();  // the grid reads the source, which goes with the members
}

odbc_dpm::ODBCDataSource& OrdersDialog::rows() const { return rows_->source(); }

std::int32_t OrdersDialog::getSelectedOrderId() const {
    const int row = grid_->GetGridCursorRow();
    if (row < 0 || row >= rows_->source().GetNumberRows()) return -1;
    return rows_->keyOf(row);
}

void OrdersDialog::onUpdateUI(wxUpdateUIEvent& event) {
    const int id = event.GetId();
    if (id == ordersList::deleteOrder || id == ordersList::openOrder || id == wxID_OK)
        event.Enable(getSelectedOrderId() > 0);
    else
        event.Skip();
}

void OrdersDialog::onArchiveFilter(wxCommandEvent&) {
    rows_->setParameter(L"archiveFilter", archiveBox_->GetValue() ? 1 : 0);
    rows_->refresh();
}

void OrdersDialog::onDelete(wxCommandEvent&) {
    const std::int32_t key = getSelectedOrderId();
    if (key <= 0 || !wx::askYesNo(tools::translate(L"Удалить заказ?"), false)) return;
    // A database error is shown and leaves the list; the open order's
    // refusal and other errors are rolled back and reach the dispatcher.
    try {
        deleteCatalogueRecord<pvn::OrderClass>(db_, key);
    } catch (const odbc::odbc_error&) {
        wx::showError(wx::errorTextOf(std::current_exception()));
        return;
    }
    rows_->refresh();
}

void OrdersDialog::onOpen(wxCommandEvent&) { EndModal(wxID_OK); }

void OrdersDialog::onCellDoubleClick(wxGridEvent&) { EndModal(wxID_OK); }

std::int32_t chooseOrderToOpen(AppContext& context) {
    OrdersDialog dialog(context);
    if (dialog.ShowModal() != wxID_OK) return 0;
    return std::max(dialog.getSelectedOrderId(), 0);
}

}  // namespace qz::Tavrin
