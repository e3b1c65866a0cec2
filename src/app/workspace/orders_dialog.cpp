/*
 * Shows the orders in a browse-only grid and gives back the key of the chosen one. The constructor
 * describes the columns to a recordset, reads it and lays a data source over it, which the grid
 * displays. The archive box and a deletion both lead to refreshRows, and each read runs through
 * readRows so that it ends its own transaction. Opening by tool, key or double click only ends the
 * modal loop with wxID_OK; chooseOrderToOpen then takes the key from the grid's cursor while the
 * dialog still exists.
 */
#include "app/workspace/orders_dialog.h"

#include <climits>

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

#include "app/catalogues/catalogue_store.h"
#include "app/shell/application_shell.h"
#include "app/shell/page_keys.h"
#include "app/workspace/page_header.h"
#include "domains/unit_formats.h"
#include "dpm/data_grid.h"
#include "dpm/lookup_chooser.h"
#include "odbc/recordset.h"
#include "odbc_dpm/odbc_data_fields.h"
#include "odbc_dpm/odbc_data_source.h"
#include "pvn/pvn_classes.h"
#include "tools/logger.h"
#include "tools/translation.h"
#include "wx/message_sink.h"

namespace qz::Tavrin {

namespace {

const wchar_t* const settingsSection = L"OrdersDialog";
// The archive filter is a bound parameter: nothing the user does reaches the text.
const wchar_t* const archiveCondition = L"archive = 0 or archive = ?archiveFilter?";

// The whole 32-bit range, so the domain itself turns no stored key or state away.
domains::IntegerDomain anyInteger() { return domains::IntegerDomain(L"", INT32_MIN, INT32_MAX); }

// Gives the holder back so that the caller can build a display field on the same object the
// recordset's column uses. orderIndex is the column's place in the sort; columns outside the sort
// keep 0.
template <class Holder>
std::shared_ptr<Holder> addColumn(odbc::Recordset& recordset, std::shared_ptr<Holder> holder,
                                  bool key, int orderIndex = 0, bool descending = false) {
    auto column = std::make_shared<odbc::Column>(holder, !key, key);
    column->orderIndex = orderIndex;
    column->descending = descending;
    recordset.addColumn(column);
    return holder;
}

// Runs a read of the rows as its own transaction.
template <class Read>
void readRows(Read read) {
    // Any exception rolls back before it travels on, so a failed read does not leave its
    // transaction open on the application's shared connection.
    auto& data = application().getDataConnection();
    try {
        read();
    } catch (...) {
        data.rollback();
        throw;
    }
    data.commit();
}

}  // namespace

OrdersDialog::OrdersDialog()
    : wx::Dialog(tools::translate(L"Выберите заказ")),
      recordset_(std::make_shared<odbc::Recordset>(L"Orders", application().getDataConnection())) {
    using tools::translate;
    auto& rs = *recordset_;
    const auto key = addColumn(rs, std::make_shared<odbc::LongDataHolder>(L"id", anyInteger()), true);
    // Sorted archived first, then by state (ready first), then by code.
    const auto label = addColumn(
        rs, std::make_shared<odbc::StringDataHolder>(L"label", domains::StringDomain{0, 63}), false, 3);
    const auto customer = addColumn(
        rs, std::make_shared<odbc::StringDataHolder>(L"customer", domains::StringDomain{0, 63}), false);
    // Descending, so the highest state number comes first; the state names given to the field
    // below end with the ready one.
    const auto state =
        addColumn(rs, std::make_shared<odbc::LongDataHolder>(L"state", anyInteger()), false, 2, true);
    const auto archive = addColumn(rs, std::make_shared<odbc::BoolDataHolder>(L"archive"), false, 1, true);
    archiveFilter_ = std::make_shared<odbc::BoolDataHolder>(L"archiveFilter");
    // With false the condition comes down to archive = 0 and hides archived orders; with true its
    // second half lets them in beside the others. The name must match the one between the question
    // marks in archiveCondition.
    archiveFilter_->setValue(false);
    rs.addParameter(archiveFilter_);
    // A driver that offers only a static cursor says so and goes on.
    rs.setCursorType(SQL_CURSOR_KEYSET_DRIVEN);
    // The source is built inside the same read as the select, so an error in either rolls back and
    // escapes the constructor.
    readRows([&] {
        rs.select(3, archiveCondition);
        source_ = std::make_shared<odbc_dpm::ODBCDataSource>(rs);
    });
    // Stays out of source_->columns, so the grid has no column for the key; getSelectedOrderId
    // reads it through this field.
    keyField_ = std::make_shared<odbc_dpm::ODBCIntDataField>(
        L"id", anyInteger(), std::make_shared<odbc::LongDataHolder>(L"id", anyInteger()), rs);
    const auto& units = domains::DisplayUnits::instance();
    source_->columns.push_back(std::make_shared<odbc_dpm::ODBCStringDataField>(
        translate(L"Код заказа"), units.orderCodeText, label, rs, true));
    source_->columns.push_back(std::make_shared<odbc_dpm::ODBCStringDataField>(
        translate(L"Заказчик"), units.customerText, customer, rs, true));
    source_->columns.push_back(std::make_shared<odbc_dpm::ODBCEnumDataField>(
        translate(L"Состояние"), translate(L"Ожидает,Передан в производство,Готов"), state, rs, true));
    source_->columns.push_back(
        std::make_shared<odbc_dpm::ODBCBoolDataField>(translate(L"Архивный"), archive, rs));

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
    // Realize comes after the last tool and control, since wxWidgets lays the toolbar out from
    // what it holds at that moment.
    toolbar_->Realize();
    sizer->Add(toolbar_, 0, wxGROW | wxLEFT | wxRIGHT | wxTOP, 2);

    // A focused button keeps Enter: "Отменить" cancels.
    bindPageKeys(this,
                 {{wxACCEL_NORMAL, WXK_DELETE, ordersList::deleteOrder},
                  {wxACCEL_NORMAL, WXK_RETURN, ordersList::openOrder}},
                 [](const wxKeyEvent& key) {
                     return key.GetKeyCode() == WXK_RETURN && dynamic_cast<wxButton*>(FindFocus());
                 });

    grid_ = new dpm::DataGrid(this, *source_);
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

    // Bound without an id, so it receives the update events of every control here; onUpdateUI must
    // skip those it does not decide.
    Bind(wxEVT_UPDATE_UI, &OrdersDialog::onUpdateUI, this);
    Bind(wxEVT_CHECKBOX, &OrdersDialog::onArchiveFilter, this, ordersList::showArchive);
    Bind(wxEVT_MENU, &OrdersDialog::onDelete, this, ordersList::deleteOrder);
    // wxEVT_TOOL is another name for wxEVT_MENU in wxWidgets, so this binding and the one above
    // answer menu and toolbar commands alike.
    Bind(wxEVT_TOOL, &OrdersDialog::onOpen, this, ordersList::openOrder);
    grid_->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &OrdersDialog::onCellDoubleClick, this);

    Fit();
    Layout();
    // The stored size replaces the one Fit worked out, and centring comes last because it depends
    // on the final size.
    SetSize(dpm::loadChooserSize(settingsSection));
    Centre();
}

// An exception leaving a destructor would end the program, so a failure to save the size is only
// logged.
OrdersDialog::~OrdersDialog() {
    try {
        dpm::saveChooserSize(settingsSection, GetSize());
    } catch (...) {
        tools::logSwallowed(L"OrdersDialog", std::current_exception());
    }
    DestroyChildren();  // the grid reads the source, which goes with the members
}

std::int32_t OrdersDialog::getSelectedOrderId() const {
    const int row = grid_->GetGridCursorRow();
    // The cursor row is -1 when the grid has no cursor, and the upper bound keeps a cursor row
    // past the source's end from reaching getRow.
    if (row < 0 || row >= source_->GetNumberRows()) return -1;
    return keyField_->getValue(source_->getRow(row));
}

void OrdersDialog::refreshRows() {
    readRows([this] { source_->refresh(); });
}

void OrdersDialog::onUpdateUI(wxUpdateUIEvent& event) {
    const int id = event.GetId();
    // The two commands and the OK button share one condition: a row with a positive key. The -1 of
    // an empty list therefore disables all three.
    if (id == ordersList::deleteOrder || id == ordersList::openOrder || id == wxID_OK)
        event.Enable(getSelectedOrderId() > 0);
    else
        event.Skip();
}

void OrdersDialog::onArchiveFilter(wxCommandEvent&) {
    // The holder is the bound parameter itself, so it must have its new value before the rows are
    // read again.
    archiveFilter_->setValue(archiveBox_->GetValue());
    refreshRows();
}

void OrdersDialog::onDelete(wxCommandEvent&) {
    // The key is taken before the question, so the order deleted is the one selected when the
    // command came.
    const std::int32_t key = getSelectedOrderId();
    if (key <= 0 || !wx::askYesNo(tools::translate(L"Удалить заказ?"), false)) return;
    // A database error is shown and leaves the list; the open order's
    // refusal and other errors are rolled back and reach the dispatcher.
    if (deleteCatalogueRecord<pvn::OrderClass>(applicationCatalogue(), key)) refreshRows();
}

void OrdersDialog::onOpen(wxCommandEvent&) { EndModal(wxID_OK); }

void OrdersDialog::onCellDoubleClick(wxGridEvent&) { EndModal(wxID_OK); }

std::int32_t chooseOrderToOpen() {
    OrdersDialog dialog;
    if (dialog.ShowModal() != wxID_OK) return 0;
    // Turns the -1 of a cursor on no row into the 0 that callers take as no order.
    return std::max(dialog.getSelectedOrderId(), 0);
}

}  // namespace qz::Tavrin
