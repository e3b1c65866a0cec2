/*
 * Keeps the substitutions in the grid itself, with no record dialog. Toolbar and key commands
 * arrive in onCommand, which appends or deletes rows of the row source, while typed changes are
 * stored by committing the cursor's row. That commit comes before a record is loaded, a row is
 * added or the page is left. In choose mode the panel only lets the user pick a row.
 */
#include "app/catalogues/substitutions_panel.h"

#include <wx/sizer.h>

#include "app/catalogues/catalogue_commands.h"
#include "app/catalogues/catalogue_store.h"
#include "domains/unit_formats.h"
#include "dpm/data_grid.h"
#include "odbc/recordset.h"
#include "odbc_dpm/odbc_data_fields.h"
#include "odbc_dpm/odbc_data_source.h"
#include "persistence/id_support.h"
#include "pvn/pvn_classes.h"
#include "tools/translation.h"
#include "wx/message_sink.h"

namespace qz::Tavrin {

namespace cat = catalogue;

SubstitutionsPanel::SubstitutionsPanel(wxWindow* parent, bool chooseMode)
    : CataloguePanel(parent, chooseMode, L"Substitution") {
    addLongColumn(L"id", true);
    const auto name = addStringColumn(L"name", 2);
    const auto materialClass = addLongColumn(L"class_", false, 1);
    // Read along with the rows but given no grid column, so the cost is not shown here.
    addDoubleColumn(L"cost");
    query().setCursorType(SQL_CURSOR_KEYSET_DRIVEN);
    query().select(2);
    openRowSource(L"Код");
    addGridColumn(std::make_shared<odbc_dpm::ODBCStringDataField>(
        tools::translate(L"Наименование"), domains::DisplayUnits::instance().shortNameText, name,
        query(), chooseMode));
    addGridColumn(std::make_shared<odbc_dpm::ODBCEnumDataField>(
        tools::translate(L"Тип материала"),
        tools::translate(L"Листовой,Кромочный,Фурнитура или полуфабрикат"), materialClass, query(),
        chooseMode));

    std::vector<CatalogueTool> tools;
    if (!chooseMode)
        tools = {{cat::addRecord, L"ADD", L"Добавить подстановку (Insert)"},
                 {cat::deleteSubstitution, L"DELETE", L"Удалить подстановку (Delete)"}};
    createToolbar(L" Справочник: Подстановки ", tools);
    GetSizer()->Add(createGrid(this, !chooseMode), 1, wxEXPAND | wxLEFT, 3);
    // A chooser binds Enter alone; onCommand ignores adding and deleting in that mode as well.
    if (chooseMode)
        setGridKeys({{wxACCEL_NORMAL, WXK_RETURN, cat::activateRecord}});
    else
        setGridKeys({{wxACCEL_NORMAL, WXK_RETURN, cat::activateRecord},
                     {wxACCEL_NORMAL, WXK_INSERT, cat::addRecord},
                     {wxACCEL_NORMAL, WXK_DELETE, cat::deleteSubstitution}});
}

// Commits the cursor's row first, so that the load comes after the user's typing has been passed
// on. Without a row that has a positive key it returns empty and commits nothing.
std::shared_ptr<pvn::Substitution> SubstitutionsPanel::loadSelected() {
    const std::int32_t key = getSelectedId();
    if (key <= 0) return nullptr;
    getGrid()->commitCurrentRow();
    return loadCatalogueRecord<pvn::SubstitutionClass>(applicationCatalogue(), key);
}

// A row that cannot be committed keeps the user on the page.
bool SubstitutionsPanel::mayLeave() { return getGrid()->commitCurrentRow(); }

void SubstitutionsPanel::addRow() {
    auto& rows = getRowSource();
    const int row = getGrid()->GetGridCursorRow();
    // A row that fails to commit stops the addition. In an empty grid the cursor row is -1, so the
    // commit is skipped and a first row can still be added.
    if (row >= 0 && row < rows.GetNumberRows() && !getGrid()->commitCurrentRow()) return;
    rows.AppendRows(1);
    // The key comes from the sequence a substitution object takes its own from.
    const std::int32_t key = persistence::currentIdGenerator().nextId(
        pvn::SubstitutionClass::instance().getTypeName());
    // The appended row is the last one: with 5 rows before, it has index 5. It needs its key here
    // because the user never enters one.
    keyField().setValue(rows.getRow(rows.GetNumberRows() - 1), key);
}

void SubstitutionsPanel::deleteRow() {
    if (!wx::askYesNo(tools::translate(L"Удалить подстановку?"), false)) return;
    // The range check covers a grid without a cursor row, where nothing is deleted.
    const int row = getGrid()->GetGridCursorRow();
    if (row >= 0 && row < getRowSource().GetNumberRows()) getRowSource().DeleteRows(row, 1);
}

// Enter ends a chooser and does nothing on a page. The delete id has the same number as
// openRecord, so a command 4098 reaching this panel deletes.
void SubstitutionsPanel::onCommand(int id) {
    if (id == cat::activateRecord) {
        if (isChooseMode()) endChooser();
        return;
    }
    if (isChooseMode()) return;
    if (id == cat::addRecord) addRow();
    if (id == cat::deleteSubstitution) deleteRow();
}

// An empty answer means this panel has no rule for the command.
std::optional<bool> SubstitutionsPanel::isCommandEnabled(int id) {
    if (id == cat::deleteSubstitution) return getSelectedId() > 0;
    return std::nullopt;
}

}  // namespace qz::Tavrin
