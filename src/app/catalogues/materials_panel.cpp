#include "app/catalogues/materials_panel.h"

#include "app/catalogues/material_edit_dialog.h"
#include "domains/unit_formats.h"
#include "odbc/recordset.h"
#include "odbc_dpm/odbc_data_fields.h"
#include "tools/translation.h"

namespace qz::Tavrin {

namespace {

const FolderCatalogue materials = {L"materials", L"Материалы", L"Material", L"MaterialsPanel"};

}  // namespace

MaterialsPanel::MaterialsPanel(wxWindow* parent, bool chooseMode)
    : RecordFolderPanel(parent, chooseMode, materials, L"Удалить выбранный материал?") {
    addFolderColumns();
    const auto label = addStringColumn(L"label", 2);
    // Names are 127 characters wide since the seventh upgrade.
    const auto name = addStringColumn(L"name", 0, 127);
    const auto unit = addStringColumn(L"unit");
    const auto kind = addLongColumn(L"class_", false, 1);
    auto texture = std::make_shared<odbc::BoolDataHolder>(L"texture");
    query().addColumn(std::make_shared<odbc::Column>(texture, true, false));
    const auto externalLabel = addStringColumn(L"externalLabel");
    query().setCursorType(SQL_CURSOR_KEYSET_DRIVEN);
    query().select(2);
    openRowSource(L"Внутренний код");

    const auto& units = domains::DisplayUnits::instance();
    using tools::translate;
    addGridColumn(std::make_shared<odbc_dpm::ODBCStringDataField>(
        translate(L"Код"), units.catalogueCodeText, label, query(), true));
    addGridColumn(std::make_shared<odbc_dpm::ODBCStringDataField>(
        translate(L"Наименование"), units.catalogueNameText, name, query(), true));
    addGridColumn(std::make_shared<odbc_dpm::ODBCStringDataField>(
        translate(L"Ед."), units.catalogueNameText, unit, query(), true));
    addGridColumn(std::make_shared<odbc_dpm::ODBCEnumDataField>(
        translate(L"Тип материала"), translate(L"Листовой,Кромочный,Фурнитура или полуфабрикат"),
        kind, query(), true));
    addGridColumn(std::make_shared<odbc_dpm::ODBCBoolDataField>(translate(L"Текстура"), texture,
                                                                query()));
    addGridColumn(std::make_shared<odbc_dpm::ODBCStringDataField>(
        translate(L"Внешний код"), units.catalogueCodeText, externalLabel, query(), true));
    createFolderControls(
        L" Справочник: Материалы и фурнитура ",
        {{catalogue::openRecord, L"OPEN",
          chooseMode ? L"Открыть для редактирования" : L"Открыть для редактирования (Enter)"},
         {catalogue::addRecord, L"ADD", L"Добавить материал (Insert)"},
         {catalogue::copyRecord, L"COPY", L"Копировать материал (Shift+Insert)"},
         {catalogue::deleteRecord, L"DELETE", L"Удалить материал (Delete)"}});
}

std::shared_ptr<pvn::Material> MaterialsPanel::newRecord() { return std::make_shared<pvn::Material>(); }

void MaterialsPanel::markCopy(pvn::Material& copy, const pvn::Material& original) {
    copy.name = copyText(original.name, domains::DisplayUnits::instance().catalogueNameText);
}

void MaterialsPanel::fileIn(pvn::Material& record, std::int32_t folderKey) { record.rubricId = folderKey; }

bool MaterialsPanel::editRecord(const std::shared_ptr<pvn::Material>& record) {
    return editMaterial(record);
}

}  // namespace qz::Tavrin
