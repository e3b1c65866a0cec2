// Pictures of the catalogue pages for reviewers (scripts/screenshots.sh):
// the products page on a sub-folder, the substitutions page with the type
// list open, the machines page, the machine dialog and a chooser.
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/combobox.h>
#include <wx/choice.h>
#include <wx/splitter.h>

#include "app/core/catalogues/rubric_fixtures.h"
#include "app/core/shell/command_rules.h"
#include "app/ui/catalogues/catalogue_chooser.h"
#include "app/ui/catalogues/catalogue_fixture.h"
#include "app/ui/catalogues/catalogue_pages.h"
#include "app/ui/catalogues/items_panel.h"
#include "app/ui/catalogues/substitutions_panel.h"
#include "app/ui/catalogues/tool_edit_dialog.h"
#include "app/ui/catalogues/tools_panel.h"
#include "app/ui/shell/page_makers.h"
#include "app/ui/shell/shell_fixture.h"
#include "pvn/pvn_classes.h"
#include "wx/window_selector.h"

namespace qz::Tavrin::testing {
namespace {

namespace cmd = commands;
using wx::testing::saveScreenshot;
using wx::testing::screenshotsRequested;

// Fills a database with sample folders, products, substitutions and machines, brings one page or
// dialog into a chosen state and saves its picture. Without a request for screenshots the tests
// are skipped before the frame is set up. Otherwise SetUp prepares the base fixture first, since
// filling the catalogues needs its shell and data connection, and leaves the kitchen folder and
// the first machine in shared members. Several tests also check the state they picture, such as
// the place of the cell editor or the unit of a column.
class ScreenshotCatalogueTest : public CataloguePagesShellTest {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp at once, so neither the base fixture's setup nor the
        // filling below runs.
        if (!screenshotsRequested()) GTEST_SKIP() << "no QZ_SCREENSHOT_DIR";
        CataloguePagesShellTest::SetUp();
        frame->SetSize(1000, 620);
        fillCatalogues();
    }

    // The substitutions page with the type editor open on the fourth row.
    wxGrid* openTypeEditor() {
        // Returns null when the page does not open, which callers must check. The editor is left
        // open, so the caller also has to close it.
        auto* page = openPage<SubstitutionsPanel>(cmd::substitutions);
        if (!page) return nullptr;
        auto* grid = page->getGrid();
        grid->SetFocus();
        grid->SetGridCursor(3, 1);
        grid->EnableCellEditControl();
        wx::testing::yieldFor(200);
        return grid;
    }

    void fillCatalogues() {
        auto& data = shell->getDataConnection();
        auto root = loadRubricRoot(data, L"items", L"Изделия");
        // Index 1 picks "Кухни", the second of the four folders given at the top level; its own
        // two sub-folders are nested inside it.
        kitchens = storeFolders(data, root, root,
                                {folder(L"Шкафы-купе"), folder(L"Кухни", {folder(L"Угловые"), folder(L"Прямые")}),
                                 folder(L"Детская мебель"), folder(L"ёлочные игрушки")})[1];
        const wchar_t* products[][2] = {{L"К-101", L"Кухня «Рябина» 2,4 м"},
                                        {L"К-102", L"Кухня «Олива» угловая"},
                                        {L"К-110", L"Шкаф навесной 600 мм"},
                                        {L"К-111", L"Стол-тумба под мойку 800 мм"}};
        for (const auto& p : products) {
            auto item = std::make_shared<pvn::Item>();
            item->label = p[0];
            item->name = p[1];
            item->rubricId = kitchens->getId();
            save<pvn::ItemClass>(item);
        }
        const std::pair<const wchar_t*, int> substitutions[] = {
            {L"Корпус", 0}, {L"Фасад", 0}, {L"Задняя стенка", 0}, {L"Кромка корпуса", 1},
            {L"Кромка фасада", 1}, {L"Фурнитура петель", 2}};
        for (const auto& [name, materialClass] : substitutions) {
            auto s = std::make_shared<pvn::Substitution>();
            s->name = name;
            s->class_ = materialClass;
            save<pvn::SubstitutionClass>(s);
        }
        const std::pair<const wchar_t*, double> machines[] = {
            {L"Форматно-раскроечный Альфа", 0.0032}, {L"Пила панельная Бета", 0.0045},
            {L"Ручной раскрой", 0.005}};
        for (const auto& [name, kerf] : machines) {
            auto tool = cutting::Tool::create();
            tool->name = name;
            // Kept in metres: 0.0032 is the 3.2 that the machines page shows in millimetres.
            tool->sawThickness = kerf;
            tool->trimOperation->leftEdgeWidth = 0.01;
            tool->trimOperation->topEdgeWidth = 0.01;
            save<cutting::ToolClass>(tool);
            // Only the first pass finds the pointer empty, so it keeps "Форматно-раскроечный
            // Альфа" for the dialog's picture.
            if (!firstTool) firstTool = tool;
        }
    }

    std::shared_ptr<Rubric> kitchens;
    std::shared_ptr<cutting::Tool> firstTool;
};

TEST_F(ScreenshotCatalogueTest, ScreenshotProductsPageOnASubFolder) {
    auto* page = openPage<ItemsPanel>(cmd::items);
    ASSERT_NE(page, nullptr);
    auto* tree = page->getTree();
    // Opens the nested folders too, so that the picture shows the whole tree and not just the top
    // level.
    tree->ExpandAll();
    tree->SelectItem(itemNamed(tree, L"Кухни"));
    page->getGrid()->SetGridCursor(1, 0);
    wx::testing::yieldFor(100);
    saveScreenshot(frame, "catalogue_products_page");
}

TEST_F(ScreenshotCatalogueTest, ScreenshotSubstitutionsPageWithTypeList) {
    auto* grid = openTypeEditor();
    ASSERT_NE(grid, nullptr);
    const wxGridCellEditorPtr cellEditor(grid->GetCellEditor(3, 1));  // the grid lends it counted
    wxControl* editor = cellEditor->GetControl();
    const std::string path =
        std::string(std::getenv("QZ_SCREENSHOT_DIR")) + "/catalogue_substitutions_page.png";
    // Taken before the list opens and copied into the callback. A frame of 1000 by 620 at 10,20
    // gives the crop 1000x620+10+20.
    const wxRect shown = frame->GetScreenRect();
    if (auto* combo = dynamic_cast<wxComboBox*>(editor)) {
        // Queued before the list is opened, so it runs from the event loop while the list is up.
        // The whole screen is grabbed and cropped because the drop-down is a window of its own,
        // outside the frame's.
        wxTheApp->CallAfter([path, shown] {
            wx::testing::yieldFor(400);
            const std::string command = "import -window root -crop " + std::to_string(shown.width) +
                                        "x" + std::to_string(shown.height) + "+" +
                                        std::to_string(shown.x) + "+" + std::to_string(shown.y) +
                                        " '" + path + "'";
            EXPECT_EQ(std::system(command.c_str()), 0);
        });
        combo->Popup();
        // Longer than the 400 ms the callback waits before its grab, so the list is still open
        // when the picture is taken.
        wx::testing::yieldFor(800);
        combo->Dismiss();
    } else {
        ADD_FAILURE() << "the type column has no drop-down editor";
    }
    grid->DisableCellEditControl();
}

// The type's editor open over its own cell, the name on its left whole.
TEST_F(ScreenshotCatalogueTest, ScreenshotSubstitutionsTypeEditorOverItsCell) {
    auto* grid = openTypeEditor();
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->IsCellEditControlShown());
    EXPECT_TRUE(saveScreenshot(frame, "catalogue_substitutions_type_editor"));
    // Where the picture shows them, in the grid's window.
    const wxGridCellEditorPtr cellEditor(grid->GetCellEditor(3, 1));
    const wxRect editor = cellEditor->GetControl()->GetRect();
    const wxRect cell = grid->CellToRect(3, 1);
    int scrolledX = 0, scrolledY = 0;
    // CellToRect counts from the grid's unscrolled origin, while the editor's rectangle is in
    // window coordinates. With the grid scrolled 40 pixels to the right, a cell at x 120 is shown
    // at 80.
    grid->CalcScrolledPosition(cell.x, cell.y, &scrolledX, &scrolledY);
    const wxRect shownCell(wxPoint(scrolledX, scrolledY), cell.GetSize());
    // Across its column and centred on its row: GTK's box is taller than a row.
    const wxPoint centre(editor.x + editor.width / 2, editor.y + editor.height / 2);
    // Height is left free on purpose: a 34-pixel editor centred on a 24-pixel row sticks out 5
    // pixels above and below and still passes, while one shifted to the next row does not.
    EXPECT_TRUE(editor.x == shownCell.x && editor.GetRight() <= shownCell.GetRight() &&
                shownCell.Contains(centre))
        << "editor at " << editor.x << "," << editor.y << " " << editor.width << "x" << editor.height
        << ", cell at " << shownCell.x << "," << shownCell.y << " " << shownCell.width << "x"
        << shownCell.height;
    const wxString name = grid->GetCellValue(3, 0);
    const wxFont font = grid->GetCellFont(3, 0);
    int nameWidth = 0;
    // Measured in the cell's own font, since the grid window's font could give another width.
    grid->GetTextExtent(name, &nameWidth, nullptr, nullptr, nullptr, &font);
    EXPECT_GE(grid->GetColSize(0), nameWidth) << name.utf8_string();
    grid->DisableCellEditControl();
}

TEST_F(ScreenshotCatalogueTest, ScreenshotMachinesPage) {
    auto* page = openPage<ToolsPanel>(cmd::tools);
    ASSERT_NE(page, nullptr);
    // Row 0 is the machine stored first, not the first by name, which would be "Пила панельная
    // Бета" with 4.5.
    EXPECT_EQ(page->getRowSource().GetValue(0, 1), L"3.2");
    saveScreenshot(frame, "catalogue_machines_page");
}

TEST_F(ScreenshotCatalogueTest, ScreenshotMachineDialog) {
    ensureTrimOperation(*firstTool);
    ToolEditDialog dialog(firstTool, *shell);
    // Shown without a modal loop, so that the test goes on to take the picture and hide the dialog
    // itself.
    dialog.Show();
    saveScreenshot(&dialog, "catalogue_machine_dialog");
    dialog.Hide();
}

TEST_F(ScreenshotCatalogueTest, ScreenshotChooser) {
    dpm::LookupDataFieldEditor<ItemsPanel> chooser(choosingPanelMaker<ItemsPanel>(*shell));
    // The panel and its tree exist as soon as the chooser is built, so the folder is selected
    // before the dialog is first shown.
    auto* tree = chooser.panel->getTree();
    tree->ExpandAll();
    tree->SelectItem(itemNamed(tree, L"Кухни"));
    chooser.dialog().Show();
    saveScreenshot(&chooser.dialog(), "catalogue_chooser");
    chooser.dialog().Hide();
}

}  // namespace
}  // namespace qz::Tavrin::testing
