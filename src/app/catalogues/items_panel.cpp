#include "app/catalogues/items_panel.h"

#include "app/catalogues/catalogue_commands.h"
#include "app/catalogues/catalogue_store.h"
#include "domains/unit_formats.h"
#include "odbc/recordset.h"
#include "odbc_dpm/odbc_data_fields.h"
#include "pvn/pvn_classes.h"
#include "tools/translation.h"

namespace qz::Tavrin {

namespace {

const FolderCatalogue items = {L"items", L"Изделия", L"Item", L"ItemsPanel"};

}  // namespace

ItemsPanel::ItemsPanel(wxWindow* parent, bool chooseMode)
    : FolderCataloguePanel(parent, chooseMode, items) {
    addFolderColumns();
    const auto label = addStringColumn(L"label", 1);
    const auto name = addStringColumn(L"name", 2);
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

std::shared_ptr<pvn::Item> ItemsPanel::loadSelected() {
    const std::int32_t key = getSelectedId();
    if (key <= 0) return nullptr;
    return loadCatalogueRecord<pvn::ItemClass>(applicationCatalogue(), key);
}

void ItemsPanel::onRecordCommand(int id) {
    if (id == catalogue::deleteRecord)
        deleteSelectedRecord(meta::SPClass<pvn::ItemClass>::instance(), L"Удалить изделие?");
}

void ItemsPanel::moveSelectedRecord(std::int32_t folderKey) {
    auto record = loadSelected();
    if (!record) return;
    record->rubricId = folderKey;
    saveAndSelect(meta::SPClass<pvn::ItemClass>::instance(), &record, *record);
}

}  // namespace qz::Tavrin
