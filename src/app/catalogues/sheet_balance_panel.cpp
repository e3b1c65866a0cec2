/*
 * Lists the sheet stock of the selected folder through one parameterised query and supplies the
 * base panel with the steps it needs to create, copy, file and edit a stock record. The
 * constructor sets up the query's columns and parameters, runs it, and then builds the grid on the
 * same data holders. The check box acts through zeroFilter_, which the query reads as a parameter,
 * so showing or hiding empty stock is a new read of the rows. A stock record has no folder of its
 * own: its sheet format, reached through the batch, carries it.
 */
#include "app/catalogues/sheet_balance_panel.h"

#include <climits>

#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

#include "app/catalogues/rubric.h"
#include "app/catalogues/sheet_balance_edit_dialog.h"
#include "app/shell/application_shell.h"
#include "domains/unit_formats.h"
#include "odbc/recordset.h"
#include "odbc_dpm/odbc_data_fields.h"
#include "tools/translation.h"

namespace qz::Tavrin {

namespace {

const FolderCatalogue sheets = {L"sheets", L"Листы", L"SheetBalance", L"SheetBalancePanel"};

// The stock rows whose sheet format is filed directly in the folder; rows
// without stock only while ?allFilter? is 1.
const wchar_t* const stockQuery =
    L"SELECT SheetBalance.id, SheetBalance.freeForUse, Material.name, SheetScheme.label, "
    L"SheetScheme.width, SheetScheme.height, SheetBatchScheme.quantity FROM ((\t"
    L"SheetBalance LEFT JOIN Material ON Material.id = SheetBalance.materialId\t) "
    L"INNER JOIN SheetBatchScheme ON SheetBatchScheme.id = SheetBalance.sheetBatchId ) "
    L"INNER JOIN SheetScheme ON SheetScheme.id = SheetBatchScheme.sheetSchemeId "
    L"WHERE SheetScheme.rubricId = ?rubricId? AND (SheetBatchScheme.quantity > 0 OR "
    L"?allFilter? > 0) ORDER BY name, SheetScheme.label, width, height";

// Spans the whole 32-bit range, so the domain itself turns down no value given to the parameter.
domains::IntegerDomain anyInteger() { return domains::IntegerDomain(L"", INT32_MIN, INT32_MAX); }

}  // namespace

SheetBalancePanel::SheetBalancePanel(wxWindow* parent, bool chooseMode)
    : RecordFolderPanel(parent, chooseMode, sheets, L"Удалить остаток?") {
    // ODBC takes the cursor type before the statement runs. A keyset cursor fixes which rows
    // belong to the result and their order when it opens.
    query().setCursorType(SQL_CURSOR_KEYSET_DRIVEN);
    addFolderColumns();
    const auto label = addStringColumn(L"label");
    const auto name = addStringColumn(L"name", 0, 127);  // the material's
    const auto width = addDoubleColumn(L"width");
    const auto height = addDoubleColumn(L"height");
    const auto quantity = addLongColumn(L"quantity");
    auto free = std::make_shared<odbc::BoolDataHolder>(L"freeForUse");
    query().addColumn(std::make_shared<odbc::Column>(free, true, false));
    // An integer rather than a boolean: PostgreSQL compares no boolean with 0.
    zeroFilter_ = std::make_shared<odbc::LongDataHolder>(L"allFilter", anyInteger());
    // At 0 the query's condition is quantity > 0 OR 0 > 0, which keeps only rows in stock and
    // agrees with the unticked box. At 1 the second half is true for every row.
    zeroFilter_->setValue(0);
    query().addParameter(zeroFilter_);
    query().executeQuery(stockQuery);
    openRowSource(L"Внутренний код");

    const auto& units = domains::DisplayUnits::instance();
    const auto& length = domains::LinearUnits::instance().length;
    using tools::translate;
    addGridColumn(std::make_shared<odbc_dpm::ODBCStringDataField>(
        translate(L"Код"), units.stockCodeText, label, query(), true));
    addGridColumn(std::make_shared<odbc_dpm::ODBCStringDataField>(
        translate(L"Материал"), units.catalogueNameText, name, query(), true));
    // The scheme's width is shown as the length and its height as the width: a sheet with width
    // 2800 and height 2070 reads as length 2800, width 2070.
    addGridColumn(std::make_shared<odbc_dpm::ODBCDoubleDataField>(translate(L"Длина"), length, width,
                                                                  query()));
    addGridColumn(std::make_shared<odbc_dpm::ODBCDoubleDataField>(translate(L"Ширина"), length,
                                                                  height, query()));
    addGridColumn(std::make_shared<odbc_dpm::ODBCIntDataField>(translate(L"Остаток"), units.pieces,
                                                               quantity, query()));
    addGridColumn(std::make_shared<odbc_dpm::ODBCBoolDataField>(translate(L"Использовать"), free,
                                                                query()));
    createFolderControls(L" Справочник: Листы ",
                         {{catalogue::openRecord, L"OPEN", L"Открыть для редактирования (Enter)"},
                          {catalogue::addRecord, L"ADD", L"Добавить листы (Insert)"},
                          {catalogue::copyRecord, L"COPY", L"Копировать листы (Shift+Insert)"},
                          {catalogue::deleteRecord, L"DELETE", L"Удалить листы (Delete)"}});
    // The toolbar is extended only after createFolderControls has run. Realize then lays it out
    // again with the added controls.
    auto* toolbar = getToolbar();
    toolbar->AddControl(new wxStaticText(toolbar, wxID_ANY, wxS(" ")));
    toolbar->AddControl(new wxCheckBox(toolbar, sheetStock::showZeroStock,
                                       translate(L"Показать нулевые остатки")));
    toolbar->Realize();
    // The box's command event travels up from the toolbar to this panel; the id keeps events of
    // other check boxes out of the handler.
    Bind(wxEVT_CHECKBOX, &SheetBalancePanel::onZeroFilter, this, sheetStock::showZeroStock);
}

// Finds the box by its id instead of keeping a pointer; null if no check box has that id.
wxCheckBox* SheetBalancePanel::zeroStockBox() const {
    return dynamic_cast<wxCheckBox*>(getToolbar()->FindWindow(sheetStock::showZeroStock));
}

// The parameter has to change before the refresh, which reads the rows with it. The box's own tick
// is left as it is.
void SheetBalancePanel::showZeroStock(bool show) {
    zeroFilter_->setValue(show ? 1 : 0);
    refreshRows();
}

// The box already has its new state when the event arrives, so GetValue gives what the user has
// just chosen.
void SheetBalancePanel::onZeroFilter(wxCommandEvent&) { showZeroStock(zeroStockBox()->GetValue()); }

void SheetBalancePanel::onRubricDeleting(std::shared_ptr<Rubric>& rubric) {
    // Every record counts, also those the check box hides.
    refuseNonEmptyFolder(countFolderStock(application().getDataConnection(), rubric->getId()), *rubric);
}

// Counts stock records, not formats: one format with three stock records gives 3, even if all
// their quantities are 0. Only formats filed directly in this folder match, not those in its
// subfolders.
std::int32_t countFolderStock(odbc::Connection& data, std::int32_t rubricId) {
    return countInFolder(
        data,
        L"SELECT COUNT(SheetBalance.id) AS idCount FROM SheetScheme, SheetBatchScheme, SheetBalance "
        L"WHERE SheetScheme.rubricId = ?rubricId? AND SheetBatchScheme.sheetSchemeId = SheetScheme.id "
        L"AND SheetBalance.sheetBatchId = SheetBatchScheme.id",
        rubricId);
}

// Gives no folder yet: the base panel calls fileIn next, and that sees to the batch and sheet
// format before writing through them.
std::shared_ptr<pvn::SheetBalance> SheetBalancePanel::newRecord() {
    return std::make_shared<pvn::SheetBalance>();
}

// The mark goes on the sheet format's label because the grid's code column is read from there. The
// prefix takes 8 characters untranslated, so at a maximum length of 20 a label keeps its first 12.
void SheetBalancePanel::markCopy(pvn::SheetBalance& copy, const pvn::SheetBalance& original) {
    ensureStockParts(copy);
    copy.sheetBatch->sheetScheme->label =
        copyText(original.getLabel(), domains::DisplayUnits::instance().stockCodeText);
}

// Serves both a new record and a row dropped on a folder. As the folder is stored on the sheet
// format, other stock records of the same format are listed in the new folder too once this is
// saved.
void SheetBalancePanel::fileIn(pvn::SheetBalance& record, std::int32_t folderKey) {
    ensureStockParts(record);
    record.sheetBatch->sheetScheme->rubricId = folderKey;
}

bool SheetBalancePanel::editRecord(const std::shared_ptr<pvn::SheetBalance>& record) {
    return editSheetBalance(record);
}

}  // namespace qz::Tavrin
