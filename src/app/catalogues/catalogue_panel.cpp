/*
 * Gives a catalogue page its recordset, grid, toolbar and command routing. A derived constructor
 * adds columns to the query, runs it, calls openRowSource, adds the grid columns and then creates
 * the toolbar and grid; later steps use what earlier ones made. Toolbar commands and double clicks
 * on read-only cells end in the derived class's onCommand. Saving and deleting go through the
 * catalogue store, and the rows are read again after a success. Both ways of reading rows end
 * their transaction at once, by commit or by rollback and rethrow.
 */
#include "app/catalogues/catalogue_panel.h"

#include <climits>

#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

#include "app/catalogues/catalogue_commands.h"
#include "app/catalogues/catalogue_store.h"
#include "app/shell/application_shell.h"
#include "domains/unit_formats.h"
#include "dpm/data_grid.h"
#include "odbc/recordset.h"
#include "odbc_dpm/odbc_data_fields.h"
#include "odbc_dpm/odbc_data_source.h"
#include "tools/translation.h"
#include "wx/message_sink.h"
#include "wx/transparent_bitmap.h"

namespace qz::Tavrin {

namespace {

domains::IntegerDomain anyInteger() { return domains::IntegerDomain(L"", INT32_MIN, INT32_MAX); }

}  // namespace

CataloguePanel::CataloguePanel(wxWindow* parent, bool chooseMode, const std::wstring& table)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN | wxTAB_TRAVERSAL,
              wxS("panel")),
      chooseMode_(chooseMode),
      query_(std::make_shared<odbc::Recordset>(table, application().getDataConnection())) {
    SetSizer(new wxBoxSizer(wxVERTICAL));
    // Both bindings cover the id range from addRecord to deleteFolder, ends included. A new tool
    // command must be numbered inside it, or its clicks and enabling never reach the derived
    // class.
    Bind(wxEVT_MENU, &CataloguePanel::onMenu, this, catalogue::addRecord, catalogue::deleteFolder);
    Bind(wxEVT_UPDATE_UI, &CataloguePanel::onUpdateUI, this, catalogue::addRecord,
         catalogue::deleteFolder);
}

CataloguePanel::~CataloguePanel() {
    // The grid refers to the row source, which goes with this object's members.
    DestroyChildren();
}

// Returns the very holder the column uses, so the caller can build a grid field on it or, as the
// folder filter does, set its value before the rows are read again.
std::shared_ptr<odbc::LongDataHolder> CataloguePanel::addLongColumn(const std::wstring& name,
                                                                    bool key, int orderIndex) {
    auto holder = std::make_shared<odbc::LongDataHolder>(name, anyInteger());
    auto column = std::make_shared<odbc::Column>(holder, !key, key);
    column->orderIndex = orderIndex;
    query_->addColumn(column);
    return holder;
}

std::shared_ptr<odbc::StringDataHolder> CataloguePanel::addStringColumn(const std::wstring& name,
                                                                        int orderIndex, int width) {
    auto holder = std::make_shared<odbc::StringDataHolder>(
        name, domains::StringDomain{0, static_cast<std::uint32_t>(width)});
    auto column = std::make_shared<odbc::Column>(holder, true, false);
    column->orderIndex = orderIndex;
    query_->addColumn(column);
    return holder;
}

std::shared_ptr<odbc::DoubleDataHolder> CataloguePanel::addDoubleColumn(const std::wstring& name) {
    auto holder = std::make_shared<odbc::DoubleDataHolder>(
        name, domains::FloatingPointDomain(5, L"", 0.00001, -1e300, 1e300, 1));
    query_->addColumn(std::make_shared<odbc::Column>(holder, true, false));
    return holder;
}

void CataloguePanel::openRowSource(const std::wstring& keyTitle) {
    auto& data = application().getDataConnection();
    try {
        // The query must have been executed by now, as the source reads its rows. A failure rolls
        // back before passing on, so the shared connection is not left inside a transaction.
        rowSource_ = std::make_shared<odbc_dpm::ODBCDataSource>(*query_);
    } catch (...) {
        data.rollback();
        throw;
    }
    data.commit();  // the read ends here, not with the page
    keyField_ = std::make_shared<odbc_dpm::ODBCIntDataField>(
        tools::translate(keyTitle), domains::DisplayUnits::instance().pieces,
        std::make_shared<odbc::LongDataHolder>(L"id", anyInteger()), *query_);
}

// Needs openRowSource first, since rowSource_ is null until then. Fields appear in the order they
// are added.
void CataloguePanel::addGridColumn(std::shared_ptr<dpm::IDataField> field) {
    rowSource_->columns.push_back(std::move(field));
}

void CataloguePanel::refreshRows() {
    auto& data = application().getDataConnection();
    try {
        rowSource_->refresh();
    } catch (...) {
        data.rollback();
        throw;
    }
    data.commit();
    // New rows may hold longer texts than the columns were fitted to.
    fitColumns();
}

void CataloguePanel::createToolbar(const std::wstring& header, const std::vector<CatalogueTool>& tools) {
    toolbar_ = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                             wxTB_HORIZONTAL | wxNO_BORDER, wxS("toolbar"));
    toolbar_->SetWindowStyle(wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER | wxCLIP_CHILDREN);
    toolbar_->SetToolBitmapSize(wxSize(24, 24));
    auto* title = new wxStaticText(toolbar_, wxID_ANY, tools::translate(header), wxDefaultPosition,
                                   wxDefaultSize, 0, wxS("message"));
    title->SetFont(wxFont(11, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false));
    // Measured in its bold font and kept at that width: GTK would otherwise
    // wrap the label to the narrow width the toolbar first offers it.
    const wxSize text = title->GetTextExtent(title->GetLabel()) + wxSize(4, 0);
    title->SetMinSize(text);
    title->SetSize(text);
    toolbar_->AddControl(title);
    toolbar_->AddSeparator();
    for (const auto& tool : tools) {
        // Id 0 marks a separator. Such an entry may have null bitmap and tip, so it is handled
        // before either is used.
        if (tool.id == 0) {
            toolbar_->AddSeparator();
            continue;
        }
        toolbar_->AddTool(tool.id, wxEmptyString, wx::TransparentBitmap(tool.bitmap),
                          tools::translate(tool.tip));
    }
    // Without tools the separator after the title is already the last one, and a second would
    // stand right beside it.
    if (!tools.empty()) toolbar_->AddSeparator();
    toolbar_->Realize();
    GetSizer()->Add(toolbar_, 0, wxEXPAND | wxALL, 2);
}

dpm::DataGrid* CataloguePanel::createGrid(wxWindow* parent, bool editable) {
    grid_ = new dpm::DataGrid(parent, *rowSource_);
    grid_->allowRowChanges = false;  // Insert and Delete are the page's commands
    grid_->EnableEditing(editable);
    grid_->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &CataloguePanel::onCellDoubleClick, this);
    fitColumns();
    return grid_;
}

void CataloguePanel::setGridKeys(std::vector<PageKey> keys) {
    // An open cell editor keeps every key: Enter ends the edit, Delete deletes a character.
    dpm::DataGrid* grid = grid_;
    bindPageKeys(grid, std::move(keys), [grid](const wxKeyEvent&) { return grid->IsCellEditControlShown(); });
}

void CataloguePanel::fitColumns() { grid_->AutoSizeColumns(true); }

std::int32_t CataloguePanel::getSelectedId() const {
    const int row = grid_ ? grid_->GetGridCursorRow() : -1;
    // A refresh can leave the cursor past the end: on row 4 with 3 rows left, 4 >= 3 gives -1
    // instead of reading a row that is gone.
    if (row < 0 || row >= rowSource_->GetNumberRows()) return -1;
    return keyField_->getValue(rowSource_->getRow(row));
}

void CataloguePanel::selectById(std::int32_t key) {
    // When the cursor is already on the record it stays in its column; the search below would move
    // it to column 0.
    if (key == getSelectedId()) return;
    for (int row = 0; row < rowSource_->GetNumberRows(); ++row) {
        if (keyField_->getValue(rowSource_->getRow(row)) != key) continue;
        grid_->SetGridCursor(row, 0);
        grid_->MakeCellVisible(row, 0);
        return;
    }
}

void CataloguePanel::deleteSelectedRecord(const meta::IXPClass& descriptor,
                                          const std::wstring& question) {
    const std::int32_t key = getSelectedId();
    // No row gives -1 and an unsaved record has no positive key, so neither gets as far as the
    // question.
    if (key <= 0 || !wx::askYesNo(tools::translate(question), false)) return;
    if (deleteCatalogueRecord(applicationCatalogue(), descriptor, key)) refreshRows();
}

void CataloguePanel::saveAndSelect(const meta::IXPClass& descriptor, void* pointer,
                                   persistence::IdSupport& record) {
    // pointer and record must stand for the same object: the first is what gets stored, the second
    // tells which row to select. After a database error the rows are not read again, but the
    // cursor still goes to the record if it is listed.
    if (saveCatalogueRecord(applicationCatalogue(), descriptor, pointer)) refreshRows();
    selectById(record.getId());  // a new record has its key once saved
}

// Does nothing when the page sits in the main frame or in a dialog that is not modal, so it can be
// called without checking the host.
void CataloguePanel::endChooser() {
    auto* dialog = dynamic_cast<wxDialog*>(wxGetTopLevelParent(this));
    if (dialog && dialog->IsModal()) dialog->EndModal(wxID_OK);
}

void CataloguePanel::onMenu(wxCommandEvent& event) { onCommand(event.GetId()); }

void CataloguePanel::onUpdateUI(wxUpdateUIEvent& event) {
    if (const auto enabled = isCommandEnabled(event.GetId())) event.Enable(*enabled);
}

void CataloguePanel::onCellDoubleClick(wxGridEvent& event) {
    // An editable cell opens its editor through the grid; a read-only row is
    // activated like Enter.
    if (grid_->IsEditable() && !grid_->IsReadOnly(event.GetRow(), event.GetCol())) {
        event.Skip();
        return;
    }
    // The cursor moves first because commands act on the cursor's row through getSelectedId, not
    // on the row that was clicked.
    if (event.GetRow() >= 0 && event.GetRow() != grid_->GetGridCursorRow())
        grid_->SetGridCursor(event.GetRow(), std::max(event.GetCol(), 0));
    onCommand(catalogue::activateRecord);
}

}  // namespace qz::Tavrin
