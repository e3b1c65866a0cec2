#include "app/catalogues/tools_panel.h"

#include <wx/sizer.h>

#include "app/catalogues/catalogue_commands.h"
#include "app/catalogues/catalogue_store.h"
#include "app/catalogues/tool_edit_dialog.h"
#include "cutting/cutting_classes.h"
#include "domains/unit_formats.h"
#include "dpm/data_grid.h"
#include "odbc/recordset.h"
#include "odbc_dpm/odbc_data_fields.h"
#include "tools/translation.h"

namespace qz::Tavrin {

namespace cat = catalogue;

namespace {
const meta::IXPClass& toolPointer() { return meta::SPClass<cutting::ToolClass>::instance(); }
}  // namespace

ToolsPanel::ToolsPanel(wxWindow* parent, bool chooseMode) : CataloguePanel(parent, chooseMode, L"Tool") {
    addLongColumn(L"id", true);
    const auto name = addStringColumn(L"name");
    const auto kerf = addDoubleColumn(L"sawThickness");
    query().setCursorType(SQL_CURSOR_KEYSET_DRIVEN);
    query().select(2);
    openRowSource(L"Код");
    const auto& units = domains::DisplayUnits::instance();
    addGridColumn(std::make_shared<odbc_dpm::ODBCStringDataField>(
        tools::translate(L"Наименование"), units.shortNameText, name, query(), true));
    addGridColumn(std::make_shared<odbc_dpm::ODBCDoubleDataField>(tools::translate(L"Ширина пропила"),
                                                                  units.smallLength, kerf, query()));

    createToolbar(L" Справочник: Cтанки ",
                  {{cat::openRecord, L"OPEN",
                    chooseMode ? L"Открыть для редактирования" : L"Открыть для редактирования (Enter)"},
                   {cat::addRecord, L"ADD", L"Добавить станок (Insert)"},
                   {cat::copyRecord, L"COPY", L"Копировать станок (Shift+Insert)"},
                   {cat::deleteRecord, L"DELETE", L"Удалить станок (Delete)"}});
    GetSizer()->Add(createGrid(this, false), 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 3);
    setGridKeys({{wxACCEL_NORMAL, WXK_INSERT, cat::addRecord},
                 {wxACCEL_NORMAL, WXK_DELETE, cat::deleteRecord},
                 {wxACCEL_NORMAL, WXK_RETURN, cat::activateRecord},
                 {wxACCEL_SHIFT, WXK_INSERT, cat::copyRecord}});
}

std::shared_ptr<cutting::Tool> ToolsPanel::loadSelected() {
    const std::int32_t key = getSelectedId();
    if (key <= 0) return nullptr;
    return loadCatalogueRecord<cutting::ToolClass>(applicationCatalogue(), key);
}

void ToolsPanel::editObject(std::shared_ptr<cutting::Tool> tool) {
    if (editTool(tool)) saveAndSelect(toolPointer(), &tool, *tool);
}

void ToolsPanel::onCommand(int id) {
    switch (id) {
        case cat::addRecord:
            editObject(cutting::Tool::create());
            return;
        case cat::activateRecord:
            if (isChooseMode()) {
                endChooser();
                return;
            }
            [[fallthrough]];
        case cat::openRecord:
            if (auto tool = loadSelected()) editObject(tool);
            return;
        case cat::copyRecord:
            if (auto tool = loadSelected()) {
                auto copy = tool->clone();
                copy->name = tools::translate(L"[Копия] ") + tool->name;
                editObject(copy);
            }
            return;
        case cat::deleteRecord:
            deleteSelectedRecord(toolPointer(), L"Удалить инструмент?");
            return;
        default:
            return;
    }
}

std::optional<bool> ToolsPanel::isCommandEnabled(int id) {
    cat::PanelState state;
    state.selectedId = getSelectedId();
    if (id == cat::addFolder || id == cat::deleteFolder) return std::nullopt;
    return cat::isEnabled(id, state);
}

}  // namespace qz::Tavrin
