// The materials chooser, as the order's part dialog and the text import open
// it, over materials whose Cyrillic names are longer than the default column:
// every header and every text stands whole in its column, and a picture of it
// for reviewers (scripts/screenshots.sh).
#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/filename.h>

#include <cstdint>
#include <string>

#include "app/core/database/app_database_fixture.h"
#include "app/ui/catalogues/catalogue_chooser.h"
#include "app/ui/catalogues/materials_panel.h"
#include "app/ui/catalogues/rubricator_tree.h"
#include "app/ui/shell/shell_fixture.h"
#include "dpm/data_grid.h"
#include "pvn/pvn_classes.h"
#include "tools/property_registry.h"

namespace qz::Tavrin::testing {
namespace {

class MaterialsChooserTest : public ShellTest {
protected:
    void SetUp() override {
        // The chooser stores its size when it goes: in settings of its own.
        const wxString settings = wxFileName::CreateTempFileName("qzchooser");
        wxRemoveFile(settings);
        tools::PropertyRegistry::install(settings.ToStdWstring());
        ShellTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        chooser = std::make_unique<dpm::LookupDataFieldEditor<MaterialsPanel>>(
            choosingPanelMaker<MaterialsPanel>(*shell));
        const std::int32_t folder = chooser->panel->getTree()->getRootRubric()->getId();
        const struct {
            const wchar_t* code;
            const wchar_t* name;
            const wchar_t* unit;
            std::int32_t kind;
            bool texture;
            const wchar_t* externalCode;
        } materials[] = {
            {L"ЛДСП-16-БД", L"ЛДСП 16 мм Белый древесный, шагрень, Эггер W1000 ST9", L"м²",
             pvn::Material::sheetClass, true, L"EG-W1000"},
            {L"ЛДСП-16-ДС", L"ЛДСП 16 мм Дуб Сонома светлый, структура древесины", L"м²",
             pvn::Material::sheetClass, true, L"KR-3025"},
            {L"ДВП-3-Б", L"ДВП 3,2 мм белое, окрашенное с одной стороны", L"м²",
             pvn::Material::sheetClass, false, L""},
            {L"КР-ПВХ-2", L"Кромка ПВХ 2×19 мм Белый древесный с клеевым слоем", L"пог. м",
             pvn::Material::edgingClass, true, L"RH-19"},
            {L"ПТЛ-35", L"Петля мебельная накладная Ø35 мм с доводчиком", L"шт.",
             pvn::Material::hardwareClass, false, L"BL-71B3550"},
        };
        for (const auto& row : materials) {
            auto material = pvn::testing::material(row.name, row.texture, row.kind);
            material->label = row.code;
            material->unit = row.unit;
            material->externalLabel = row.externalCode;
            material->rubricId = folder;
            saveRecord<pvn::MaterialClass>(shell->data(), material);
        }
        chooser->panel->refreshRows();
    }

    void TearDown() override {
        chooser.reset();
        ShellTest::TearDown();
    }

    std::unique_ptr<dpm::LookupDataFieldEditor<MaterialsPanel>> chooser;
};

// A grid's header and cell texts need their width and the label's or the
// cell's margins; GTK's default font is wider than the one the first widths
// were made for.
TEST_F(MaterialsChooserTest, EveryHeaderAndTextFitsItsColumn) {
    dpm::DataGrid* grid = chooser->panel->getGrid();
    chooser->dialog().Show();
    wx::testing::yieldFor(100);
    ASSERT_EQ(grid->GetNumberRows(), 5);
    // The list stands inside the window; a long name scrolls it instead of
    // pushing it past the window's edge.
    const wxRect window(chooser->dialog().GetClientAreaOrigin(), chooser->dialog().GetClientSize());
    const wxRect list(chooser->dialog().ScreenToClient(grid->GetScreenPosition()), grid->GetSize());
    EXPECT_TRUE(window.Contains(list)) << "the list spans " << list.x << ".." << list.GetRight()
                                       << " in a window " << window.width << " wide";
    wxClientDC measure(grid);
    for (int col = 0; col < grid->GetNumberCols(); ++col) {
        const wxString header = grid->GetColLabelValue(col);
        SCOPED_TRACE(header.ToStdString(wxConvUTF8));
        EXPECT_FALSE(header.empty()) << "column " << col << " has no header";
        measure.SetFont(grid->GetLabelFont());
        EXPECT_GT(grid->GetColSize(col), measure.GetTextExtent(header).x) << "the header is cut";
        measure.SetFont(grid->GetDefaultCellFont());
        for (int row = 0; row < grid->GetNumberRows(); ++row) {
            const wxString text = grid->GetCellValue(row, col);
            EXPECT_GT(grid->GetColSize(col), measure.GetTextExtent(text).x)
                << "row " << row << ": \"" << text.ToStdString(wxConvUTF8) << "\" is cut";
        }
    }
    chooser->dialog().Hide();
}

TEST_F(MaterialsChooserTest, ScreenshotMaterialsChooser) {
    if (!wx::testing::screenshotsRequested()) GTEST_SKIP() << "no QZ_SCREENSHOT_DIR";
    chooser->panel->getGrid()->SetGridCursor(1, 1);
    chooser->dialog().Show();
    wx::testing::saveScreenshot(&chooser->dialog(), "materials_chooser");
    chooser->dialog().Hide();
}

}  // namespace
}  // namespace qz::Tavrin::testing
