/*
 * Builds the plain values from which one window and controller become six different catalogues.
 * The item, material, part and sheet stock catalogues start from folderCatalogue, which supplies
 * the key and folder columns, the tools and the keys, then add their own columns and typed rules;
 * recordRules turns those into the untyped rules of the description. The machine list reuses the
 * record tools and keys without folders. Substitutions and the orders journal are put together
 * from scratch and carry no record rules. Each call returns a new Description that owns its values
 * and the caller's edit or newKey function.
 */
#include "app/core/catalogues/catalogue_descriptions.h"

#include <utility>

#include "app/core/catalogues/catalogue_commands.h"
#include "app/core/catalogues/catalogue_queries.h"
#include "app/core/catalogues/sheet_stock_parts.h"
#include "domains/unit_formats.h"

namespace qz::Tavrin::catalogue {

namespace {

using T = ColumnType;
using F = Format;

int widthOf(const domains::StringDomain& format) { return static_cast<int>(format.maxLength); }
const domains::DisplayUnits& units() { return domains::DisplayUnits::instance(); }

// A machine's name is stored in a text column of the mapping's usual width,
// wider than the 31 characters its dialog shows: a copy keeps the whole name.
constexpr int storedToolNameWidth = 127;

// Both columns keep the default format, hidden, so they are read but not shown. They are built
// during static initialisation, like recordKeys below, so no catalogue may be requested from
// another file's static initialiser.
const Column keyColumn{L"id", T::integer};
const Column folderColumn{L"rubricId", T::integer};

// Open, Add, Copy and Delete of a catalogue kept through a dialog; the noun
// in each tip ("изделие"). In choose mode Enter chooses, so Open names no key.
std::vector<Tool> recordTools(bool chooseMode, const std::wstring& noun) {
    return {{openRecord, L"OPEN",
             chooseMode ? L"Открыть для редактирования" : L"Открыть для редактирования (Enter)"},
            {addRecord, L"ADD", L"Добавить " + noun + L" (Insert)"},
            {copyRecord, L"COPY", L"Копировать " + noun + L" (Shift+Insert)"},
            {deleteRecord, L"DELETE", L"Удалить " + noun + L" (Delete)"}};
}

// Enter is bound to activateRecord rather than openRecord: it chooses the row in a chooser and
// opens the record on a page, so one table serves both modes.
const std::vector<KeyBinding> recordKeys = {{Modifier::none, Key::insert, addRecord},
                                            {Modifier::none, Key::del, deleteRecord},
                                            {Modifier::none, Key::enter, activateRecord},
                                            {Modifier::shift, Key::insert, copyRecord}};

// A catalogue of records in folders: the folder tools before the record
// tools, the records' folder filed by "rubricId".
Description folderCatalogue(const std::wstring& table, const Folders& folders, bool chooseMode,
                            const std::wstring& noun) {
    Description d;
    d.table = table;
    d.keyTitle = L"Внутренний код";
    d.folders = folders;
    // The default count works only for a table with a rubricId of its own. A catalogue whose
    // folder is stored elsewhere must pass its own query, as sheet stock does. The text is filled
    // into the description's copy, so the caller's Folders stays unchanged.
    if (d.folders->countQuery.empty()) d.folders->countQuery = queries::recordsInFolder(table);
    // The empty entry has command 0, which makes it the separator between the folder tools and the
    // record tools appended below.
    d.tools = {{addFolder, L"ADDRUBRIC", L"Добавить группу"},
               {deleteFolder, L"DELETERUBRIC", L"Удалить группу"},
               {}};
    const auto records = recordTools(chooseMode, noun);
    d.tools.insert(d.tools.end(), records.begin(), records.end());
    d.keys = recordKeys;
    // The key must stay the first column, so catalogues append theirs after these two.
    d.columns = {keyColumn, folderColumn};
    return d;
}

// A record filed by its own "rubricId".
template <class T>
void fileByRubric(TypedRules<T>& rules) {
    // The exchange hands back the previous folder, which lets a move that fails be undone: filing
    // a record from folder 3 in folder 8 stores 8 and returns 3. T is the record type here and
    // hides the ColumnType alias of the same name.
    rules.fileIn = [](T& record, int folderKey) { return std::exchange(record.rubricId, folderKey); };
    rules.folderOf = [](T& record) { return record.rubricId; };
}

}  // namespace

Description itemsCatalogue(bool chooseMode, EditRecord<pvn::Item> edit) {
    Description d = folderCatalogue(L"Item", {L"items", L"Изделия", L"ItemsPanel", {}}, chooseMode,
                                    L"изделие");
    d.header = L" Справочник: Изделия ";
    d.deleteQuestion = L"Удалить изделие?";
    // The last number is the sort position: rows are ordered by code, then by name.
    d.columns.push_back({L"label", T::text, F::catalogueCode, L"Код", 63, 1});
    // Names are 127 characters wide since the seventh upgrade.
    d.columns.push_back({L"name", T::text, F::catalogueName, L"Наименование", 127, 2});
    TypedRules<pvn::Item> rules;
    rules.copyMark = [](pvn::Item& item) -> std::wstring& { return item.name; };
    rules.copyMarkWidth = widthOf(units().catalogueNameText);
    fileByRubric(rules);
    rules.edit = std::move(edit);
    d.records = recordRules(rules);
    return d;
}

Description materialsCatalogue(bool chooseMode, EditRecord<pvn::Material> edit) {
    Description d = folderCatalogue(L"Material", {L"materials", L"Материалы", L"MaterialsPanel", {}},
                                    chooseMode, L"материал");
    d.header = L" Справочник: Материалы и фурнитура ";
    d.deleteQuestion = L"Удалить выбранный материал?";
    // Rows are ordered by material class, then by code; the name keeps position 0 and takes no
    // part. The width of 0 for class_ only fills the place before its sort position, as an integer
    // column has no character width.
    d.columns.insert(d.columns.end(),
                     {{L"label", T::text, F::catalogueCode, L"Код", 63, 2},
                      {L"name", T::text, F::catalogueName, L"Наименование", 127, 0},
                      {L"unit", T::text, F::catalogueName, L"Ед."},
                      {L"class_", T::integer, F::materialClass, L"Тип материала", 0, 1},
                      {L"texture", T::flag, F::flag, L"Текстура"},
                      {L"externalLabel", T::text, F::catalogueCode, L"Внешний код"}});
    TypedRules<pvn::Material> rules;
    rules.copyMark = [](pvn::Material& material) -> std::wstring& { return material.name; };
    rules.copyMarkWidth = widthOf(units().catalogueNameText);
    fileByRubric(rules);
    rules.edit = std::move(edit);
    d.records = recordRules(rules);
    return d;
}

Description partsCatalogue(bool chooseMode, EditRecord<pvn::PartProductionScheme> edit) {
    Description d = folderCatalogue(L"PartProductionScheme",
                                    {L"parts", L"Детали", L"PartsPanel", {}}, chooseMode, L"деталь");
    d.header = L" Справочник: Детали ";
    d.deleteQuestion = L"Удалить деталь?";
    // With a query given, no SELECT is built from the columns, so the order of the rows is set in
    // the SQL text and sort positions here would have no effect.
    d.query = queries::parts;
    // The stored width is shown under the title "Длина" and the height under "Ширина"; sheet stock
    // does the same.
    d.columns.insert(d.columns.end(), {{L"label", T::text, F::partCode, L"Код"},
                                       {L"name", T::text, F::partName, L"Наименование"},
                                       {L"material", T::text, F::shortName, L"Материал"},
                                       {L"width", T::real, F::length, L"Длина"},
                                       {L"height", T::real, F::length, L"Ширина"},
                                       {L"rotable", T::flag, F::flag, L"Поворот"}});
    TypedRules<pvn::PartProductionScheme> rules;
    // The name belongs to the part behind the production scheme, while the folder is the scheme's
    // own rubricId, the one the parts query filters by.
    rules.copyMark = [](pvn::PartProductionScheme& part) -> std::wstring& { return part.part()->name; };
    rules.copyMarkWidth = widthOf(units().partNameText);
    fileByRubric(rules);
    rules.edit = std::move(edit);
    d.records = recordRules(rules);
    return d;
}

Description sheetStockCatalogue(EditRecord<pvn::SheetBalance> edit) {
    // The folder of a stock record is kept in its sheet scheme, so the count needs a query that
    // joins down to it instead of the default one.
    Description d = folderCatalogue(
        L"SheetBalance", {L"sheets", L"Листы", L"SheetBalancePanel", queries::sheetStockInFolder}, false,
        L"листы");
    d.header = L" Справочник: Листы ";
    d.deleteQuestion = L"Удалить остаток?";
    d.query = queries::sheetStock;
    d.columns.insert(d.columns.end(), {{L"label", T::text, F::stockCode, L"Код"},
                                       {L"name", T::text, F::catalogueName, L"Материал", 127},
                                       {L"width", T::real, F::length, L"Длина"},
                                       {L"height", T::real, F::length, L"Ширина"},
                                       {L"quantity", T::integer, F::pieces, L"Остаток"},
                                       {L"freeForUse", T::flag, F::flag, L"Использовать"}});
    // An integer rather than a boolean: PostgreSQL compares no boolean with 0.
    d.parameters = {{L"allFilter", 0}};
    // The parameter name must match both the entry in parameters and ?allFilter? in the query.
    d.check = ParameterCheck{showZeroStock, L"Показать нулевые остатки", L"allFilter"};
    TypedRules<pvn::SheetBalance> rules;
    rules.copyMark = [](pvn::SheetBalance& stock) -> std::wstring& {
        // Label and folder lie two pointers away, through sheetBatch and sheetScheme, so each rule
        // calls ensureStockParts before it follows them. The returned reference points into the
        // sheet scheme, where copyText's result is to be stored.
        ensureStockParts(stock);
        return stock.sheetBatch->sheetScheme->label;
    };
    rules.copyMarkWidth = widthOf(units().stockCodeText);
    rules.fileIn = [](pvn::SheetBalance& stock, int folderKey) {
        ensureStockParts(stock);
        return std::exchange(stock.sheetBatch->sheetScheme->rubricId, folderKey);
    };
    rules.folderOf = [](pvn::SheetBalance& stock) {
        ensureStockParts(stock);
        return stock.sheetBatch->sheetScheme->rubricId;
    };
    rules.edit = std::move(edit);
    d.records = recordRules(rules);
    return d;
}

Description substitutionsCatalogue(bool chooseMode, std::function<int()> newKey) {
    Description d;
    d.table = L"Substitution";
    d.header = L" Справочник: Подстановки ";
    d.keyTitle = L"Код";
    d.editing = Editing::inPlace;
    d.deleteQuestion = L"Удалить подстановку?";
    // Rows are ordered by material class, then by name. The cost has no format, so it is read but
    // stays hidden.
    d.columns = {keyColumn,
                 {L"name", T::text, F::shortName, L"Наименование", 63, 2, true},
                 {L"class_", T::integer, F::materialClass, L"Тип материала", 0, 1, true},
                 {L"cost", T::real}};
    d.keys = {{Modifier::none, Key::enter, activateRecord}};
    // A chooser gets no tools and only the Enter key, so rows can be added or deleted by command
    // on the page alone.
    if (!chooseMode) {
        d.tools = {{addRecord, L"ADD", L"Добавить подстановку (Insert)"},
                   {deleteSubstitution, L"DELETE", L"Удалить подстановку (Delete)"}};
        d.keys.push_back({Modifier::none, Key::insert, addRecord});
        d.keys.push_back({Modifier::none, Key::del, deleteSubstitution});
    }
    // The record rules stay empty because rows are edited in the grid; calling one of them would
    // throw std::bad_function_call.
    d.newKey = std::move(newKey);
    return d;
}

Description toolsCatalogue(bool chooseMode, EditRecord<cutting::Tool> edit) {
    Description d;
    d.table = L"Tool";
    d.header = L" Справочник: Cтанки ";
    d.keyTitle = L"Код";
    d.deleteQuestion = L"Удалить инструмент?";
    d.gridMargin = GridMargin::sides;
    d.columns = {keyColumn,
                 {L"name", T::text, F::shortName, L"Наименование"},
                 {L"sawThickness", T::real, F::smallLength, L"Ширина пропила"}};
    d.tools = recordTools(chooseMode, L"станок");
    d.keys = recordKeys;
    TypedRules<cutting::Tool> rules;
    // Without folders, neither fileIn nor folderOf is set for this catalogue.
    rules.make = [] { return cutting::Tool::create(); };
    rules.copyMark = [](cutting::Tool& tool) -> std::wstring& { return tool.name; };
    rules.copyMarkWidth = storedToolNameWidth;
    rules.edit = std::move(edit);
    d.records = recordRules(rules);
    return d;
}

Description ordersJournal() {
    Description d;
    d.table = L"Orders";
    d.keyTitle = L"id";
    // The two trailing flags are editable and descending. Archive sorts first and state second,
    // both from high to low, so archived orders (1) precede current ones (0), and codes then
    // ascend.
    d.columns = {keyColumn,
                 {L"label", T::text, F::orderCode, L"Код заказа", 63, 3},
                 {L"customer", T::text, F::customer, L"Заказчик"},
                 {L"state", T::integer, F::orderState, L"Состояние", 0, 2, false, true},
                 {L"archive", T::flag, F::flag, L"Архивный", 0, 1, false, true}};
    d.condition = queries::ordersShown;
    d.parameters = {{L"archiveFilter", 0, T::flag}};
    d.header = L" Журнал заказов ";
    d.tools = {{journal::openOrder, L"OPEN", L"Открыть заказ (Enter)"},
               {journal::deleteOrder, L"DELETE", L"Удалить заказ (Delete)"}};
    d.check = ParameterCheck{journal::showArchive, L"Показать архивные", L"archiveFilter"};
    // Keys must carry the journal's own numbers: once commandIds is filled, an id missing from it,
    // even deleteRecord itself, is no command.
    d.keys = {{Modifier::none, Key::del, journal::deleteOrder},
              {Modifier::none, Key::enter, journal::openOrder}};
    // Open chooses the order: the dialog ends and the frame opens it.
    d.commandIds = {{journal::deleteOrder, deleteRecord},
                    {journal::openOrder, activateRecord},
                    {journal::okButton, activateRecord}};
    d.keyScope = KeyScope::host;
    d.gridMargin = GridMargin::all;
    d.deleteQuestion = L"Удалить заказ?";
    return d;
}

}  // namespace qz::Tavrin::catalogue
