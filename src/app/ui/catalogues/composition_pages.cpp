/*
 * Builds the two notebook pages on which a dialog edits the part lines and the material lines of a
 * production scheme. The constructor makes the notebook first, because the page builders create
 * their panels as its children. Each builder gets a panel with a toolbar from createPage, puts a
 * data source over the scheme's vector, describes the columns by getter and setter functions, and
 * lays a grid under the toolbar. Tool commands are told apart by id in the dialog, whose handlers
 * pass the matching grid to addLine or deleteLine.
 */
#include "app/ui/catalogues/composition_pages.h"

#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

#include "app/ui/catalogues/catalogue_chooser.h"
#include "app/ui/catalogues/materials_panel.h"
#include "app/ui/catalogues/parts_panel.h"
#include "app/ui/catalogues/record_dialog.h"
#include "app/ui/catalogues/substitutions_panel.h"
#include "domains/unit_formats.h"
#include "dpm/data_grid.h"
#include "dpm/lookup_data_field_editor.h"
#include "dpm/property_data_fields.h"
#include "pvn/catalogue.h"
#include "tools/translation.h"
#include "wx/transparent_bitmap.h"

namespace qz::Tavrin {

namespace {

using tools::translate;
using PartLine = pvn::PartComponentProductionScheme;
using MaterialLine = pvn::MaterialComponentProductionScheme;
using PartLookup = dpm::LookupStringPropertyDataField<PartLine, pvn::PartProductionScheme>;
using PartSize = dpm::LookupDoublePropertyDataField<PartLine, pvn::PartProductionScheme>;

// Shared by the four lookup columns of the parts page, so that they all follow the same pointer of
// the line.
std::shared_ptr<pvn::PartProductionScheme> partOf(const PartLine& line) { return line.part; }

// The part scheme's text, empty for a line (or a record) without part.
std::wstring partText(const pvn::PartProductionScheme& part,
                      std::wstring cutting::PartScheme::*text) {
    // The pointer to member lets the name and code columns share one null test.
    return part.partScheme ? (*part.partScheme).*text : std::wstring();
}

}  // namespace

// A grid without a cursor reports row -1, and the upper bound rejects an index past the end: row 3
// of a grid with 3 rows gives false.
bool hasCurrentLine(dpm::DataGrid* grid) {
    const int row = grid->GetGridCursorRow();
    return row >= 0 && row < grid->GetNumberRows();
}

void addLine(dpm::DataGrid* grid) {
    // The current row is committed before the source grows: a new line copies the last one, so
    // values still being typed there could be missing from the copy.
    grid->commitCurrentRow();
    grid->source().AppendRows(1);
}

void deleteLine(dpm::DataGrid* grid) {
    // Without this test a cursor row of -1 would become the largest size_t in the cast below.
    if (!hasCurrentLine(grid)) return;
    grid->source().DeleteRows(static_cast<size_t>(grid->GetGridCursorRow()), 1);
}

CompositionPages::CompositionPages(RecordDialog& dialog, wxSizer* sizer,
                                   pvn::ProductionScheme& scheme, AppContext& context) {
    auto* caption = new wxBoxSizer(wxHORIZONTAL);
    caption->Add(new wxStaticText(&dialog, wxID_ANY, translate(L"Комплектующие:"), wxDefaultPosition,
                                  wxDefaultSize, 0, wxS("message")),
                 0, wxBOTTOM, 2);
    sizer->Add(caption, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);

    auto* notebookRow = new wxBoxSizer(wxHORIZONTAL);
    // Set before the pages are created, since createPage uses the member as their parent and takes
    // its colours.
    notebook = new wxNotebook(&dialog, wxID_ANY, wxDefaultPosition, wxSize(-1, 320),
                              wxCLIP_CHILDREN, wxS("notebook"));
    // The minimum height makes the sizer reserve 320 when the dialog is fitted; -1 leaves the
    // width to the layout.
    notebook->SetMinSize(wxSize(-1, 320));
    notebookRow->Add(notebook, 1, wxEXPAND);
    sizer->Add(notebookRow, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    notebook->AddPage(createPartsPage(scheme, context), translate(L"Детали"), true);
    notebook->AddPage(createMaterialsPage(scheme, context), translate(L"Материалы и фурнитура"));

    // Command events travel from a toolbar up through its parents, so binding at the dialog
    // catches both toolbars. The handlers capture this and read the grid members when the event
    // arrives, so this object must stay alive as long as the dialog dispatches these events.
    dialog.Bind(wxEVT_TOOL, [this](wxCommandEvent&) { addLine(materialsGrid); },
                composition::addMaterialLine);
    dialog.Bind(wxEVT_TOOL, [this](wxCommandEvent&) { deleteLine(materialsGrid); },
                composition::deleteMaterialLine);
    dialog.Bind(wxEVT_TOOL, [this](wxCommandEvent&) { addLine(partsGrid); }, composition::addPartLine);
    dialog.Bind(wxEVT_TOOL, [this](wxCommandEvent&) { deleteLine(partsGrid); },
                composition::deletePartLine);
    // The delete tools are greyed while their grid has no current line. The add tools have no such
    // handler, as a line can be added to an empty grid too.
    dialog.Bind(wxEVT_UPDATE_UI,
                [this](wxUpdateUIEvent& event) { event.Enable(hasCurrentLine(materialsGrid)); },
                composition::deleteMaterialLine);
    dialog.Bind(wxEVT_UPDATE_UI,
                [this](wxUpdateUIEvent& event) { event.Enable(hasCurrentLine(partsGrid)); },
                composition::deletePartLine);
}

// Hands the toolbar back through the reference, so that the caller's member is set, and returns
// the page with a vertical sizer holding only the toolbar. The caller adds its grid to that sizer
// with proportion 1, which gives the grid the remaining height.
wxWindow* CompositionPages::createPage(wxToolBar*& toolbar, int addId, const wchar_t* addTip,
                                       int deleteId, const wchar_t* deleteTip) {
    auto* page = new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                             wxTAB_TRAVERSAL | wxNO_BORDER | wxCLIP_CHILDREN, wxS("panel"));
    page->SetSizer(new wxBoxSizer(wxVERTICAL));
    toolbar = new wxToolBar(page, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxTB_HORIZONTAL | wxNO_BORDER, wxS("toolbar"));
    // This replaces the style flags as a whole, which is why wxTB_HORIZONTAL is named again.
    toolbar->SetWindowStyle(wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER | wxCLIP_CHILDREN);
    toolbar->SetToolBitmapSize(wxSize(24, 24));
    toolbar->AddTool(addId, wxEmptyString, wx::TransparentBitmap(L"ADD"), translate(addTip));
    toolbar->AddTool(deleteId, wxEmptyString, wx::TransparentBitmap(L"DELETE"), translate(deleteTip));
    toolbar->AddSeparator();
    // The theme colour is invalid when the notebook has no themed background; the plain background
    // colour then stands in.
    const wxColour theme = notebook->GetThemeBackgroundColour();
    toolbar->SetBackgroundColour(theme.IsOk() ? theme : notebook->GetBackgroundColour());
    // Realize has to follow the last added tool, or the toolbar would not show the tools.
    toolbar->Realize();
    page->GetSizer()->Add(toolbar, 0, wxEXPAND | wxALL, 1);
    return page;
}

wxWindow* CompositionPages::createPartsPage(pvn::ProductionScheme& scheme, AppContext& context) {
    auto* page = createPage(partsToolbar, composition::addPartLine, L"Добавить деталь (Insert)",
                            composition::deletePartLine, L"Удалить деталь (Delete)");
    partsSource = std::make_shared<dpm::VectorDataSource<PartLine>>(scheme.parts);
    // One chooser serves all four part columns; the materials page needs one for each lookup
    // column, as their record types differ.
    auto chooser = catalogueChooser<PartsPanel>(context);
    const auto& length = domains::LinearUnits::instance().length;
    auto& columns = partsSource->columns;
    columns.push_back(std::make_shared<PartLookup>(
        translate(L"Деталь"), chooser, partOf,
        [](PartLine& line, std::shared_ptr<pvn::PartProductionScheme> part) { line.part = part; },
        [](const pvn::PartProductionScheme& part) { return partText(part, &cutting::PartScheme::name); }));
    // This column and the two sizes have no setter: their values belong to the part, and they
    // change when the first column puts another part on the line.
    columns.push_back(std::make_shared<PartLookup>(
        translate(L"Код"), chooser, partOf, nullptr,
        [](const pvn::PartProductionScheme& part) { return partText(part, &cutting::PartScheme::label); }));
    // The length column reads getWidth and the next one getHeight: a part scheme with width 600
    // and height 300 gives 600 here and 300 there. A part without a scheme gives 0.
    columns.push_back(std::make_shared<PartSize>(
        translate(L"Длина"), chooser, length, partOf, nullptr, [](const pvn::PartProductionScheme& part) {
            return part.partScheme ? part.partScheme->getWidth() : 0.0;
        }));
    columns.push_back(std::make_shared<PartSize>(
        translate(L"Ширина"), chooser, length, partOf, nullptr, [](const pvn::PartProductionScheme& part) {
            return part.partScheme ? part.partScheme->getHeight() : 0.0;
        }));
    columns.push_back(std::make_shared<dpm::IntPropertyDataField<PartLine>>(
        translate(L"Количество"), domains::DisplayUnits::instance().pieces,
        [](const PartLine& line) { return line.quantity; },
        [](PartLine& line, std::int32_t value) { line.quantity = value; }));
    partsGrid = new dpm::DataGrid(page, *partsSource);
    // With false the computed widths do not become minimums, so the user can still make a column
    // narrower.
    partsGrid->AutoSizeColumns(false);
    page->GetSizer()->Add(partsGrid, 1, wxEXPAND | wxALL, 1);
    return page;
}

wxWindow* CompositionPages::createMaterialsPage(pvn::ProductionScheme& scheme,
                                                AppContext& context) {
    auto* page = createPage(materialsToolbar, composition::addMaterialLine,
                            L"Добавить компонент (Insert)", composition::deleteMaterialLine,
                            L"Удалить компонент (Delete)");
    materialsSource = std::make_shared<dpm::VectorDataSource<MaterialLine>>(scheme.materials);
    auto& columns = materialsSource->columns;
    // Both lookups write through the line's own setters, setMaterial and setSubstitution, while a
    // part line is assigned directly.
    columns.push_back(
        std::make_shared<dpm::LookupStringPropertyDataField<MaterialLine, pvn::Material>>(
            translate(L"Материал"), catalogueChooser<MaterialsPanel>(context),
            [](const MaterialLine& line) { return line.material; },
            [](MaterialLine& line, std::shared_ptr<pvn::Material> value) { line.setMaterial(value); },
            [](const pvn::Material& material) { return material.name; }));
    columns.push_back(
        std::make_shared<dpm::LookupStringPropertyDataField<MaterialLine, pvn::Substitution>>(
            translate(L"Подстановка"),
            catalogueChooser<SubstitutionsPanel>(context),
            [](const MaterialLine& line) { return line.substitution; },
            [](MaterialLine& line, std::shared_ptr<pvn::Substitution> value) {
                line.setSubstitution(value);
            },
            [](const pvn::Substitution& substitution) { return substitution.name; }));
    // A material quantity is a double and may be fractional, unlike the whole pieces of a part
    // line.
    columns.push_back(std::make_shared<dpm::DoublePropertyDataField<MaterialLine>>(
        translate(L"Количество"), domains::DisplayUnits::instance().number,
        [](const MaterialLine& line) { return line.quantity; },
        [](MaterialLine& line, double value) { line.quantity = value; }));
    materialsGrid = new dpm::DataGrid(page, *materialsSource);
    materialsGrid->AutoSizeColumns(false);
    page->GetSizer()->Add(materialsGrid, 1, wxEXPAND | wxALL, 1);
    return page;
}

}  // namespace qz::Tavrin
