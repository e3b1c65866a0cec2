/*
 * Shows the current order as three grids in nested splitters, products beside substitutions and
 * parts below them, and carries out the commands of their toolbars and keys. Each grid reads a
 * data source over the same order. A command checks that the order may be changed, then works
 * through a source or on the order itself; in the second case the source has to be told
 * afterwards. The regular UI update does the rest: it enables tools, locks the grids of a
 * read-only order and picks the substitutions that belong to the selected product. Sources are
 * made before their grids and must outlive them.
 */
#include "app/ui/orders/order_content_panel.h"

#include <wx/accel.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "app/ui/context/app_context.h"
#include "app/ui/orders/order_content_columns.h"
#include "app/ui/orders/order_content_ids.h"
#include "app/ui/orders/order_content_sources.h"
#include "app/ui/orders/order_part_dialog.h"
#include "app/ui/shell/page_header.h"
#include "dpm/data_grid.h"
#include "dpm/property_data_fields.h"
#include "dpm/single_data_source.h"
#include "dpm/value_choice_controls.h"
#include "tools/logger.h"
#include "tools/property_registry.h"
#include "tools/translation.h"
#include "wx/message_sink.h"

namespace qz::Tavrin {

namespace ids = orderContent;

namespace {

// The registry has one current section shared by all its users, so it is set to this one again
// before each group of reads or writes.
const wchar_t* const settingsSection = L"OrderContentPanel";
const wchar_t* const innerSashKey = L"itemsAndSubstitutionsSplitter/sashPosition";
const wchar_t* const outerSashKey = L"partSplitter/sashPosition";
// The parts whose texts size the columns of the parts grid.
constexpr int sampledPartRows = 100;

// The pane belongs to its parent window, and its vertical sizer is ready for placeInPane.
wxPanel* makePane(wxWindow* parent) {
    auto* pane = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                             wxTAB_TRAVERSAL | wxNO_BORDER | wxCLIP_CHILDREN, wxS("panel"));
    pane->SetSizer(new wxBoxSizer(wxVERTICAL));
    return pane;
}

// Call this after the last tool or control was added, because Realize lays out the toolbar with
// what it holds by then. The grid takes all the height that the toolbar leaves.
void placeInPane(wxPanel* pane, wxToolBar* toolbar, wxWindow* grid) {
    toolbar->Realize();
    pane->GetSizer()->Add(toolbar, 0, wxGROW | wxALL, 2);
    pane->GetSizer()->Add(grid, 1, wxGROW | wxLEFT, 3);
}

bool askWarning(const wchar_t* question) {
    return wx::askYesNo(question, false, L"Предупреждение");
}

}  // namespace

OrderContentPanel::OrderContentPanel(wxWindow* parent, AppContext& context)
    : wxSplitterWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN,
                       wxS("splitter")),
      context_(context),
      order_(context.getCurrentOrder()),
      orderSource_(std::make_shared<dpm::PersistentSingleDataSource>(order_.get())),
      materialsChooser_(std::make_shared<DeferredMaterialsChooser>(context)) {
    // With a minimum of zero, dragging the sash to the edge would remove a pane altogether; one
    // pixel keeps both panes, here and in the inner splitter.
    SetMinimumPaneSize(1);
    auto& settings = tools::PropertyRegistry::instance();
    settings.section = settingsSection;
    inner_ = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN,
                                  wxS("splitter"));
    inner_->SetMinimumPaneSize(1);
    wxWindow* substitutions = buildSubstitutionsPane(inner_);
    wxWindow* items = buildItemsPane(inner_);
    settings.section = settingsSection;
    // The first pane is 300 pixels wide, and below 250 high, until a sash position has been saved.
    inner_->SplitVertically(items, substitutions, settings.getInt(innerSashKey, 300));
    wxWindow* parts = buildPartsPane(this);
    // Building the panes made choosers, which moved the registry's section.
    settings.section = settingsSection;
    SplitHorizontally(inner_, parts, settings.getInt(outerSashKey, 250));
    Bind(wxEVT_UPDATE_UI, &OrderContentPanel::onUpdateUI, this);
    // Tool events travel up from the toolbars in the panes, so binding by identifier on the page
    // is enough. In wxWidgets wxEVT_TOOL is the same event type as wxEVT_MENU, which is why the
    // accelerator keys arrive at these handlers too.
    Bind(wxEVT_TOOL, &OrderContentPanel::onAddItem, this, ids::addItem);
    Bind(wxEVT_TOOL, &OrderContentPanel::onDeleteItem, this, ids::deleteItem);
    Bind(wxEVT_TOOL, &OrderContentPanel::onAddPart, this, ids::addPart);
    Bind(wxEVT_TOOL, &OrderContentPanel::onDeletePart, this, ids::deletePart);
    Bind(wxEVT_TOOL, &OrderContentPanel::onFormPartsByItems, this, ids::formParts);
    Bind(wxEVT_TOOL, &OrderContentPanel::onAddPartFromCatalogue, this, ids::addPartFromCatalogue);
    Bind(wxEVT_TOOL, &OrderContentPanel::onPartProperties, this, ids::partProperties);
    // This identifier has no button on the toolbars; it comes from Ctrl+C in the parts pane.
    Bind(wxEVT_TOOL, &OrderContentPanel::onCopyOrAddPart, this, ids::copyOrAddPart);
}

OrderContentPanel::~OrderContentPanel() {
    // An exception leaving a destructor would end the program, so a failure to save the sash
    // positions is only logged and the grids are still closed below.
    try {
        auto& settings = tools::PropertyRegistry::instance();
        settings.section = settingsSection;
        settings.setInt(innerSashKey, inner_->GetSashPosition());
        settings.setInt(outerSashKey, GetSashPosition());
    } catch (...) {
        tools::logSwallowed(L"OrderContentPanel", std::current_exception());
    }
    // An open cell editor is stored and closed while its grid and row exist;
    // the grids read the sources, which go with this object's members.
    for (dpm::DataGrid* grid : {itemsGrid_, substitutionsGrid_, partsGrid_})
        if (grid->IsCellEditControlEnabled()) grid->DisableCellEditControl();
    DestroyChildren();
}

// Commits the row being edited in each grid in turn and stops at the first one that refuses. Rows
// committed before that stay committed, and the grids after it are not asked.
bool OrderContentPanel::mayLeave() {
    for (dpm::DataGrid* grid : {itemsGrid_, substitutionsGrid_, partsGrid_})
        if (!grid->commitCurrentRow()) return false;
    return true;
}

wxWindow* OrderContentPanel::buildItemsPane(wxWindow* parent) {
    auto* pane = makePane(parent);
    auto* toolbar = makeHeaderToolbar(pane, L" Изделия ", ids::itemsBar);
    addHeaderTool(toolbar, ids::addItem, L"ADD", L"Добавить изделие в заказ (Insert)");
    addHeaderTool(toolbar, ids::deleteItem, L"DELETE", L"Удалить изделие из заказа (Delete)");
    toolbar->AddSeparator();
    itemsSource_ = std::make_shared<ItemsDataSource>(order_);
    const auto columns = itemColumns(std::make_shared<DeferredChooser<ItemsPanel>>(context_));
    itemColumn_ = columns.front();
    // Set before the grid is made, which builds its columns from the source.
    itemsSource_->columns = columns;
    itemsGrid_ = new dpm::DataGrid(pane, *itemsSource_, ids::itemsGrid);
    itemsGrid_->AutoSizeColumns(true);
    placeInPane(pane, toolbar, itemsGrid_);
    return pane;
}

wxWindow* OrderContentPanel::buildSubstitutionsPane(wxWindow* parent) {
    auto* pane = makePane(parent);
    auto* toolbar = makeHeaderToolbar(pane, L" Подстановки ", ids::substitutionsBar);
    // The box reads and writes the order directly through orderSource_. The toolbar is its parent
    // because AddControl accepts only the toolbar's own children.
    commonBox_ = new dpm::BoolControl(
        orderSource_,
        std::make_shared<dpm::BoolPropertyDataField<pvn::Order>>(
            tools::translate(L"Общие подстановки"), &pvn::Order::getCommonSubstitutionSet,
            &pvn::Order::setCommonSubstitutionSet),
        toolbar);
    toolbar->AddControl(commonBox_);
    toolbar->AddSeparator();
    // Starts with the order's own set; followSubstitutions replaces it once a product with its own
    // set is selected.
    substitutionsSource_ = std::make_shared<SubstitutionsDataSource>(order_->substitutionSet);
    substitutionsSource_->columns = substitutionColumns(materialsChooser_);
    substitutionsGrid_ = new dpm::DataGrid(pane, *substitutionsSource_);
    // Stays false: onUpdateUI switches this flag for the other two grids only.
    substitutionsGrid_->allowRowChanges = false;
    substitutionsGrid_->AutoSizeColumns(true);
    placeInPane(pane, toolbar, substitutionsGrid_);
    return pane;
}

wxWindow* OrderContentPanel::buildPartsPane(wxWindow* parent) {
    auto* pane = makePane(parent);
    auto* toolbar = makeHeaderToolbar(pane, L" Детали ", ids::partsBar);
    addHeaderTool(toolbar, ids::partProperties, L"PARTEDGES", L"Свойства детали");
    addHeaderTool(toolbar, ids::addPart, L"ADD", L"Добавить деталь (Insert)");
    addHeaderTool(toolbar, ids::addPartFromCatalogue, L"ADDPART",
                  L"Добавить деталь из справочника (Ctrl+C)");
    addHeaderTool(toolbar, ids::deletePart, L"DELETE", L"Удалить деталь (Delete)");
    toolbar->AddSeparator();
    addHeaderTool(toolbar, ids::formParts, L"UPDATE", L"Сформировать по изделиям (Ctrl+U)");
    toolbar->AddSeparator();
    partsSource_ = std::make_shared<PartsDataSource>(order_);
    partsSource_->columns = partColumns(materialsChooser_);
    // The grid sizes its columns to their titles and the rows it shows as it
    // is made; measuring every part of a large order would take seconds.
    partsSource_->showFirstRows(sampledPartRows);
    partsGrid_ = new dpm::DataGrid(pane, *partsSource_);
    // Lifts the limit again: of 5000 parts the grid measures the first 100 and then shows them
    // all.
    partsSource_->showFirstRows(-1);
    placeInPane(pane, toolbar, partsGrid_);
    // The table belongs to the pane, so these keys act only while the focus is inside it. The
    // count passed below must match the number of entries.
    const wxAcceleratorEntry keys[] = {{wxACCEL_CTRL, 'C', ids::copyOrAddPart},
                                       {wxACCEL_CTRL, 'U', ids::formParts}};
    pane->SetAcceleratorTable(wxAcceleratorTable(2, keys));
    return pane;
}

const std::shared_ptr<pvn::SubstitutionSet>& OrderContentPanel::shownSubstitutions() const {
    return substitutionsSource_->shown();
}

// The row that a command may act on, or -1 when there is no cursor or it stands past the last row
// of the source. A cursor on row 5 with only 3 rows left gives -1, so callers test for a negative
// value before using the row as an index.
int OrderContentPanel::cursorRow(dpm::DataGrid* grid) {
    const int row = grid->GetGridCursorRow();
    return row >= 0 && row < grid->source().GetNumberRows() ? row : -1;
}

// A product's own substitution set wins; a line without one, or no selected line, falls back to
// the set of the order. The row is used as an index into the order's items, so the source has to
// keep its rows in the same order. This runs with every update of the page, mostly for an
// unchanged set, so it should stay cheap.
void OrderContentPanel::followSubstitutions() {
    const int row = cursorRow(itemsGrid_);
    std::shared_ptr<pvn::SubstitutionSet> wanted =
        row >= 0 ? order_->items[static_cast<std::size_t>(row)].substitutionSet : nullptr;
    if (!wanted) wanted = order_->substitutionSet;
    substitutionsSource_->show(wanted);
}

void OrderContentPanel::onUpdateUI(wxUpdateUIEvent& event) {
    const bool waiting = !isReadOnly();
    // The cases of the tools return without Skip, as the toolkit applies Enable only for an event
    // that counts as handled.
    switch (event.GetId()) {
        case ids::addItem:
        case ids::addPart:
        case ids::formParts:
        case ids::addPartFromCatalogue:
            event.Enable(waiting);
            return;
        case ids::deleteItem:
            event.Enable(waiting && cursorRow(itemsGrid_) >= 0);
            return;
        case ids::deletePart:
        case ids::partProperties:
            event.Enable(waiting && cursorRow(partsGrid_) >= 0);
            return;
        default:
            break;
    }
    event.Skip();
    // Events of child windows arrive here as well; the work below concerns the whole page and is
    // done only for the page's own event.
    if (event.GetEventObject() != this) return;
    followSubstitutions();
    // The state is compared first, here and for the grids, so that an update that changes nothing
    // does not touch the controls.
    if (commonBox_->IsEnabled() != waiting) commonBox_->Enable(waiting);
    for (dpm::DataGrid* grid : {itemsGrid_, substitutionsGrid_, partsGrid_})
        if (grid->IsEditable() != waiting) grid->EnableEditing(waiting);
    itemsGrid_->allowRowChanges = waiting;
    partsGrid_->allowRowChanges = waiting;
}

// The command handlers test for a read-only order themselves: the greyed state of a tool is only
// as fresh as the last UI update, and a command can also come from a key.
void OrderContentPanel::onAddItem(wxCommandEvent&) {
    if (!isReadOnly()) itemsSource_->AppendRows(1);
}

void OrderContentPanel::onDeleteItem(wxCommandEvent&) {
    const int row = cursorRow(itemsGrid_);
    // The tests run from left to right, so the question appears only when there is a row that may
    // be deleted.
    if (isReadOnly() || row < 0 || !askWarning(L"Удалить изделие?")) return;
    itemsSource_->DeleteRows(static_cast<size_t>(row), 1);
}

void OrderContentPanel::onAddPart(wxCommandEvent&) {
    if (!isReadOnly()) partsSource_->AppendRows(1);
}

void OrderContentPanel::onDeletePart(wxCommandEvent&) {
    const int row = cursorRow(partsGrid_);
    // As with products, the user is asked last, once the order is known to be changeable and a
    // part is selected.
    if (isReadOnly() || row < 0 || !askWarning(L"Удалить деталь?")) return;
    partsSource_->DeleteRows(static_cast<size_t>(row), 1);
}

// Replaces the parts with those that follow from the products. An empty list is rebuilt without a
// question, since no part would be lost. A failure is passed on to the caller after the grid has
// been refreshed.
void OrderContentPanel::onFormPartsByItems(wxCommandEvent&) {
    if (isReadOnly()) return;
    if (!order_->parts.empty() && !askWarning(L"Текущий список деталей и карты будут очищены! Продолжить?"))
        return;
    // An open editor would store into a part that is about to go.
    if (partsGrid_->IsCellEditControlEnabled()) partsGrid_->DisableCellEditControl();
    try {
        order_->rebuildParts();
    } catch (...) {
        partsSource_->refresh();  // the grid shows exactly the parts the order has
        throw;
    }
    fitPartColumns();
}

void OrderContentPanel::fitPartColumns() {
    // Fitted to the rows a large order shows first, as when the page is made.
    partsSource_->showFirstRows(sampledPartRows);
    // Only the sampled rows count: a longer name in row 150 does not widen its column.
    partsGrid_->AutoSizeColumns(true);
    partsSource_->showFirstRows(-1);
}

void OrderContentPanel::onAddPartFromCatalogue(wxCommandEvent&) {
    if (isReadOnly()) return;
    // Made on first use and then kept, so later calls reuse the same chooser and its panel.
    if (!partsChooser_) partsChooser_ = std::make_shared<DeferredChooser<PartsPanel>>(context_);
    dpm::LookupValue chosen;
    if (!partsChooser_->chooseValue(chosen) || !chosen) return;
    // The chooser returns a general lookup value; anything other than a production scheme gives
    // null here and leaves the order unchanged.
    const auto scheme = std::dynamic_pointer_cast<pvn::PartProductionScheme>(chosen);
    if (!scheme) return;
    // Stores the value being typed and closes the editor before the list of parts changes under
    // it.
    if (partsGrid_->IsCellEditControlEnabled()) partsGrid_->DisableCellEditControl();
    order_->addPartFromScheme(*scheme);
    // The part went into the order without passing through the source. The refresh makes the grid
    // count it, which the column sizing and showLastPart below depend on.
    partsSource_->refresh();
    partsGrid_->AutoSizeColumns(true);
    showLastPart();
}

void OrderContentPanel::onCopyOrAddPart(wxCommandEvent& event) {
    // Ctrl+C inside a cell editor is the editor's own copy.
    if (auto* text = dynamic_cast<wxTextCtrl*>(FindFocus()); text && partsGrid_->IsCellEditControlShown()) {
        // The accelerator takes Ctrl+C before the text control sees it, so the copy has to be made
        // here.
        text->Copy();
        return;
    }
    onAddPartFromCatalogue(event);
}

// Moves the cursor to the last row and scrolls it into view; with 12 rows that is row 11, and an
// empty grid is left alone.
void OrderContentPanel::showLastPart() {
    const int last = partsGrid_->GetNumberRows() - 1;
    if (last < 0) return;
    partsGrid_->MakeCellVisible(last, 0);
    partsGrid_->SetGridCursor(last, 0);
}

void OrderContentPanel::onPartProperties(wxCommandEvent&) {
    const int row = cursorRow(partsGrid_);
    if (isReadOnly() || row < 0) return;
    if (partsGrid_->IsCellEditControlEnabled()) partsGrid_->DisableCellEditControl();
    {
        // The dialog holds a pointer to the part inside the order's list, so parts must not be
        // added or removed while it is open. The inner block destroys the dialog before the
        // refresh, so anything it stores on closing is shown as well.
        OrderPartEditDialog dialog(&order_->parts[static_cast<std::size_t>(row)], context_);
        dialog.ShowModal();
    }
    // Done whatever button closed the dialog, as its result is not looked at.
    partsSource_->refresh();
}

}  // namespace qz::Tavrin
