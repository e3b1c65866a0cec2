/*
 * Lists the parts of one folder and supplies the record steps behind its commands: creating,
 * marking a copy, filing and editing. The constructor works in a fixed order: columns, query, row
 * source, grid fields, then controls. Each grid field takes its value from a holder that was added
 * as a query column beforehand.
 */
#include "app/catalogues/parts_panel.h"

#include "app/catalogues/part_edit_dialog.h"
#include "domains/unit_formats.h"
#include "odbc/recordset.h"
#include "odbc_dpm/odbc_data_fields.h"
#include "tools/translation.h"

namespace qz::Tavrin {

namespace {

const FolderCatalogue parts = {L"parts", L"Детали", L"PartProductionScheme", L"PartsPanel"};

// The parts filed directly in the folder, with the name of their board
// substitution; a part scheme without its catalogue row is not listed.
const wchar_t* const partsQuery =
    L"select PartProductionScheme.id, PartScheme.label, PartScheme.name, PartScheme.width, "
    L"PartScheme.height, PartScheme.rotable, Substitution.name as material from (PartScheme "
    L"inner join PartProductionScheme on PartScheme.id = PartProductionScheme.partId) left join "
    L"Substitution on PartProductionScheme.materialId = Substitution.id where "
    L"PartProductionScheme.rubricId = ?rubricId? order by PartScheme.label, PartScheme.name";

}  // namespace

PartsPanel::PartsPanel(wxWindow* parent, bool chooseMode)
    : RecordFolderPanel(parent, chooseMode, parts, L"Удалить деталь?") {
    // Chosen before the query is executed, because ODBC does not let the cursor type change while
    // a cursor is open.
    query().setCursorType(SQL_CURSOR_KEYSET_DRIVEN);
    addFolderColumns();
    const auto label = addStringColumn(L"label");
    const auto name = addStringColumn(L"name");
    // The names must match the result columns of partsQuery. This one is an alias, since "name" is
    // already the part's own; the left join leaves it null for a part without a board
    // substitution.
    const auto material = addStringColumn(L"material");
    const auto width = addDoubleColumn(L"width");
    const auto height = addDoubleColumn(L"height");
    auto rotable = std::make_shared<odbc::BoolDataHolder>(L"rotable");
    query().addColumn(std::make_shared<odbc::Column>(rotable, true, false));
    // The folder filter already holds the root's key here, set by addFolderColumns.
    query().executeQuery(partsQuery);
    openRowSource(L"Внутренний код");

    const auto& units = domains::DisplayUnits::instance();
    const auto& length = domains::LinearUnits::instance().length;
    using tools::translate;
    addGridColumn(std::make_shared<odbc_dpm::ODBCStringDataField>(
        translate(L"Код"), units.partCodeText, label, query(), true));
    addGridColumn(std::make_shared<odbc_dpm::ODBCStringDataField>(
        translate(L"Наименование"), units.partNameText, name, query(), true));
    addGridColumn(std::make_shared<odbc_dpm::ODBCStringDataField>(
        translate(L"Материал"), units.shortNameText, material, query(), true));
    // The stored width is shown under the heading Длина and the stored height, below, under
    // Ширина; keep this in mind when matching columns to fields.
    addGridColumn(std::make_shared<odbc_dpm::ODBCDoubleDataField>(translate(L"Длина"), length, width,
                                                                  query()));
    addGridColumn(std::make_shared<odbc_dpm::ODBCDoubleDataField>(translate(L"Ширина"), length,
                                                                  height, query()));
    addGridColumn(std::make_shared<odbc_dpm::ODBCBoolDataField>(translate(L"Поворот"), rotable,
                                                                query()));
    // The tip for Open names Enter only outside choose mode, because in a chooser Enter picks the
    // record and closes the dialog instead of opening it.
    createFolderControls(
        L" Справочник: Детали ",
        {{catalogue::openRecord, L"OPEN",
          chooseMode ? L"Открыть для редактирования" : L"Открыть для редактирования (Enter)"},
         {catalogue::addRecord, L"ADD", L"Добавить деталь (Insert)"},
         {catalogue::copyRecord, L"COPY", L"Копировать деталь (Shift+Insert)"},
         {catalogue::deleteRecord, L"DELETE", L"Удалить деталь (Delete)"}});
}

std::shared_ptr<pvn::PartProductionScheme> PartsPanel::newRecord() {
    return std::make_shared<pvn::PartProductionScheme>();
}

void PartsPanel::markCopy(pvn::PartProductionScheme& copy, const pvn::PartProductionScheme& original) {
    // The original may have no part scheme; the copy's name is then made from an empty string. The
    // name's text format goes along to copyText, the same one the grid column uses.
    const std::wstring name = original.partScheme ? original.partScheme->name : std::wstring();
    copy.part()->name = copyText(name, domains::DisplayUnits::instance().partNameText);
}

void PartsPanel::fileIn(pvn::PartProductionScheme& record, std::int32_t folderKey) {
    // Changes the object in memory; nothing is written to the database here.
    record.rubricId = folderKey;
}

bool PartsPanel::editRecord(const std::shared_ptr<pvn::PartProductionScheme>& record) {
    // The dialog's result is passed on unchanged.
    return editPart(record);
}

}  // namespace qz::Tavrin
