#include "app/catalogues/items_panel.h"

#include "app/catalogues/item_edit_dialog.h"
#include "domains/unit_formats.h"
#include "odbc/recordset.h"
#include "odbc_dpm/odbc_data_fields.h"
#include "tools/translation.h"

namespace qz::Tavrin {

namespace {

const FolderCatalogue items = {L"items", L"Изделия", L"Item", L"ItemsPanel"};

}  // namespace

ItemsPanel::ItemsPanel(wxWindow* parent, bool chooseMode)
    : RecordFolderPanel(parent, chooseMode, items, L"Удалить изделие?") {
    addFolderColumns();
    const auto label = addStringColumn(L"label", 1);
    // Names are 127 characters wide since the seventh upgrade.
    const auto name = addStringColumn(L"name", 2, 127);
    query().setCursorType(SQL_CURSOR_KEYSET_DRIVEN);
    query().select(2);
    openRowSource(L"Внутренний код");
    const auto& units = domains::DisplayUnits::instance();
    addGridColumn(std::make_shared<odbc_dpm::ODBCStringDataField>(
        tools::translate(L"Код"), units.catalogueCodeText, label, query(), true));
    addGridColumn(std::make_shared<odbc_dpm::ODBCStringDataField>(
        tools::translate(L"Наименование"), units.catalogueNameText, name, query(), true));
    createFolderControls(
        L" Справочник: Изделия ",
        {{catalogue::openRecord, L"OPEN",
          chooseMode ? L"Открыть для редактирования" : L"Открыть для редактирования (Enter)"},
         {catalogue::addRecord, L"ADD", L"Добавить изделие (Insert)"},
         {catalogue::copyRecord, L"COPY", L"Копировать изделие (Shift+Insert)"},
         {catalogue::deleteRecord, L"DELETE", L"Удалить изделие (Delete)"}});
}

std::shared_ptr<pvn::Item> ItemsPanel::newRecord() { return std::make_shared<pvn::Item>(); }

void ItemsPanel::markCopy(pvn::Item& copy, const pvn::Item& original) {
    copy.name = copyText(original.name, domains::DisplayUnits::instance().catalogueNameText);
}

void ItemsPanel::fileIn(pvn::Item& record, std::int32_t folderKey) { record.rubricId = folderKey; }

bool ItemsPanel::editRecord(const std::shared_ptr<pvn::Item>& record) { return editItem(record); }

}  // namespace qz::Tavrin
