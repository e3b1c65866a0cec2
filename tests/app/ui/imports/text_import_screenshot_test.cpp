// The picture of the text import dialog for reviewers
// (scripts/screenshots.sh): a spreadsheet's copy in its preview, the
// columns chosen, a default material; then the last column's kind chosen
// in its drop-down editor, still open.
#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/filename.h>

#include "app/ui/imports/text_import_dialog.h"
#include "dpm/data_grid.h"
#include "pvn/fixtures.h"
#include "support/wx_test.h"
#include "tools/property_registry.h"

namespace qz::Tavrin::testing {
namespace {

TEST(ScreenshotImportsTest, ScreenshotTextImportDialog) {
    if (!wx::testing::screenshotsRequested()) GTEST_SKIP() << "no QZ_SCREENSHOT_DIR";
    pvn::testing::setUpModel();
    const wxString settings = wxFileName::CreateTempFileName("qzimportshot");
    wxRemoveFile(settings);
    tools::PropertyRegistry::install(settings.ToStdWstring());
    TextImportChoices stored;
    stored.columns = {
        ImportedColumn{ImportedColumn::partLabel},    ImportedColumn{ImportedColumn::partName},
        ImportedColumn{ImportedColumn::partLength},   ImportedColumn{ImportedColumn::partWidth},
        ImportedColumn{ImportedColumn::partQuantity}, ImportedColumn{ImportedColumn::materialCode},
        ImportedColumn{ImportedColumn::skipped}};
    stored.separators[TextImportChoices::semicolon] = true;
    stored.save(tools::PropertyRegistry::instance());

    auto* dialog = new TextImportDialog(
        L"Ш1\tБоковина шкафа\t2100\t580\t2\tЛДСП-16-ДМ\n"
        L"Ш2\tКрышка\t1196\t580\t1\tЛДСП-16-ДМ\n"
        L"Ш3\tДно\t1164\t580\t1\tЛДСП-16-ДМ\n"
        L"Ш4\tПолка\t1160,5\t540\t4\tЛДСП-16-ДМ\n"
        L"Ш5\tЗадняя стенка\t2090\t1190\t1\tДВП-3-БЕЛ\n"
        L"Ш6\tФасад ящика\t596\t176\t3\tМДФ-19-ВАН\n");
    auto board = pvn::testing::material(L"ЛДСП Дуб молочный 16 мм");
    dialog->choices().setDefaultMaterial(board);
    wx::testing::saveScreenshot(dialog, "imports_text_dialog");
    // The last column's kind chosen in its drop-down, the editor still open.
    dpm::DataGrid* grid = dialog->columnGrid();
    grid->SetGridCursor(6, 0);
    grid->EnableCellEditControl();
    wx::testing::yieldFor(100);
    const wxGridCellEditorPtr editor(grid->GetCellEditor(6, 0));
    if (auto* list = dynamic_cast<wxComboBox*>(editor->GetControl())) list->SetValue(L"Поворот разрешен");
    wx::testing::saveScreenshot(dialog, "imports_text_dialog_open_editor");
    dialog->Destroy();
}

}  // namespace
}  // namespace qz::Tavrin::testing
