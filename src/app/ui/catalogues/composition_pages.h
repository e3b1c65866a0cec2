#pragma once
// The bill of a product or of a semi-finished material, as its dialog edits
// it: the row "Комплектующие:" and a notebook with the page of part lines
// and the page of material lines, each a toolbar over a grid. Lines are
// edited in place in the record's production scheme; a new line copies the
// last one.
#include <memory>

#include "dpm/vector_data_source.h"
#include "pvn/production_scheme.h"

class wxNotebook;
class wxSizer;
class wxToolBar;
class wxWindow;

namespace qz::dpm {
class DataGrid;
}

namespace qz::Tavrin {

class AppContext;
class RecordDialog;

namespace composition {
constexpr int addMaterialLine = 4097;
constexpr int deleteMaterialLine = 4098;
constexpr int addPartLine = 4099;
constexpr int deletePartLine = 4100;
}  // namespace composition

class CompositionPages {
public:
    // Adds the row and the notebook to the dialog's sizer and binds the
    // four tools; scheme must outlive the dialog. The choosers of the lines
    // read from context.
    CompositionPages(RecordDialog& dialog, wxSizer* sizer, pvn::ProductionScheme& scheme,
                     AppContext& context);

    wxNotebook* notebook = nullptr;
    dpm::DataGrid* partsGrid = nullptr;
    dpm::DataGrid* materialsGrid = nullptr;
    wxToolBar* partsToolbar = nullptr;
    wxToolBar* materialsToolbar = nullptr;

    std::shared_ptr<dpm::VectorDataSource<pvn::PartComponentProductionScheme>> partsSource;
    std::shared_ptr<dpm::VectorDataSource<pvn::MaterialComponentProductionScheme>> materialsSource;

private:
    wxWindow* createPartsPage(pvn::ProductionScheme& scheme, AppContext& context);
    wxWindow* createMaterialsPage(pvn::ProductionScheme& scheme, AppContext& context);
    wxWindow* createPage(wxToolBar*& toolbar, int addId, const wchar_t* addTip, int deleteId,
                         const wchar_t* deleteTip);
};

// Whether a grid's cursor stands on one of its rows.
bool hasCurrentLine(dpm::DataGrid* grid);
// Appends a line (a copy of the last, or a default one) with the cursor on it.
void addLine(dpm::DataGrid* grid);
// Deletes the cursor's line, when there is one.
void deleteLine(dpm::DataGrid* grid);

}  // namespace qz::Tavrin
