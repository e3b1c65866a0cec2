#pragma once
// The page on which the user composes the current order: the product lines
// (left), the substitutions of the line under the cursor (right) and the
// parts to cut (below), formed from the lines, chosen from the part
// schemes catalogue or typed in; the part dialog edits a part's edges. It
// changes the order in memory only, and only while the order is waiting.
#include <memory>

#include <wx/splitter.h>

#include "app/ui/catalogues/items_panel.h"
#include "app/ui/catalogues/materials_panel.h"
#include "app/ui/catalogues/parts_panel.h"
#include "app/ui/orders/deferred_chooser.h"
#include "app/ui/shell/page_makers.h"
#include "pvn/order.h"

class wxToolBar;

namespace qz::dpm {
class BoolControl;
class DataGrid;
class PersistentSingleDataSource;
}

namespace qz::Tavrin {

class AppContext;

class ItemsDataSource;
class PartsDataSource;
class SubstitutionsDataSource;

using MaterialsChooser = dpm::LookupDataFieldEditor<MaterialsPanel>;
using DeferredMaterialsChooser = DeferredChooser<MaterialsPanel>;

class OrderContentPanel : public wxSplitterWindow, public IPageGuard {
public:
    OrderContentPanel(wxWindow* parent, AppContext& context);
    ~OrderContentPanel() override;  // keeps the sash positions

    dpm::DataGrid* itemsGrid() const { return itemsGrid_; }
    dpm::DataGrid* substitutionsGrid() const { return substitutionsGrid_; }
    dpm::DataGrid* partsGrid() const { return partsGrid_; }
    dpm::BoolControl* commonSubstitutionsBox() const { return commonBox_; }
    wxSplitterWindow* innerSplitter() const { return inner_; }
    const std::shared_ptr<pvn::SubstitutionSet>& shownSubstitutions() const;
    bool isReadOnly() const { return order_->getState() != pvn::waiting; }

    // IPageGuard: stores what is typed in an open cell of any of the grids.
    bool mayLeave() override;

    void onAddItem(wxCommandEvent& event);
    void onDeleteItem(wxCommandEvent& event);
    void onAddPart(wxCommandEvent& event);
    void onDeletePart(wxCommandEvent& event);
    void onFormPartsByItems(wxCommandEvent& event);
    void onAddPartFromCatalogue(wxCommandEvent& event);
    void onPartProperties(wxCommandEvent& event);

private:
    wxWindow* buildItemsPane(wxWindow* parent);
    wxWindow* buildSubstitutionsPane(wxWindow* parent);
    wxWindow* buildPartsPane(wxWindow* parent);
    void onUpdateUI(wxUpdateUIEvent& event);
    void onCopyOrAddPart(wxCommandEvent& event);
    // Shows the set of the line under the items cursor, else the order's.
    void followSubstitutions();
    // The cursor's row when it is a row of the grid's source, else -1.
    static int cursorRow(dpm::DataGrid* grid);
    void showLastPart();
    // After the parts were formed anew.
    void fitPartColumns();

    AppContext& context_;
    std::shared_ptr<pvn::Order> order_;
    std::shared_ptr<dpm::PersistentSingleDataSource> orderSource_;
    std::shared_ptr<DeferredMaterialsChooser> materialsChooser_;
    std::shared_ptr<ItemsDataSource> itemsSource_;
    dpm::DataGrid* itemsGrid_ = nullptr;
    std::shared_ptr<dpm::IDataField> itemColumn_;  // owns the products chooser
    std::shared_ptr<SubstitutionsDataSource> substitutionsSource_;
    dpm::BoolControl* commonBox_ = nullptr;
    dpm::DataGrid* substitutionsGrid_ = nullptr;
    wxSplitterWindow* inner_ = nullptr;
    std::shared_ptr<PartsDataSource> partsSource_;
    dpm::DataGrid* partsGrid_ = nullptr;
    std::shared_ptr<DeferredChooser<PartsPanel>> partsChooser_;
};

}  // namespace qz::Tavrin
