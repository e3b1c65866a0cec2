#include "app/ui/catalogues/catalogue_window.h"

#include <optional>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

#include "app/core/catalogues/catalogue_commands.h"
#include "app/core/catalogues/rubric.h"
#include "app/ui/catalogues/catalogue_rows.h"
#include "app/ui/catalogues/grid_drag_agent.h"
#include "app/ui/context/app_context.h"
#include "app/ui/shell/page_header.h"
#include "app/ui/shell/page_keys.h"
#include "dpm/data_grid.h"
#include "odbc_dpm/odbc_data_fields.h"
#include "odbc_dpm/odbc_data_source.h"
#include "tools/property_registry.h"
#include "tools/translation.h"
#include "wx/guarded_dispatch.h"
#include "wx/message_sink.h"

namespace qz::Tavrin {

namespace {

constexpr int defaultSashPosition = 200;

int rootKey(const catalogue::Description& description, odbc::Connection& data) {
    if (!description.folders) return 0;
    const auto& folders = *description.folders;
    return loadRubricRoot(data, folders.key, folders.rootName)->getId();
}

int gridSides(catalogue::GridMargin margin) {
    switch (margin) {
        case catalogue::GridMargin::sides:
            return wxLEFT | wxRIGHT | wxBOTTOM;
        case catalogue::GridMargin::all:
            return wxALL;
        default:
            return wxLEFT;
    }
}

int toolbarSides(catalogue::GridMargin margin) {
    return margin == catalogue::GridMargin::all ? wxLEFT | wxRIGHT | wxTOP : wxALL;
}

PageKey pageKey(const catalogue::KeyBinding& binding) {
    const int flags = binding.modifier == catalogue::Modifier::shift ? wxACCEL_SHIFT : wxACCEL_NORMAL;
    int key = WXK_RETURN;
    if (binding.key == catalogue::Key::insert) key = WXK_INSERT;
    if (binding.key == catalogue::Key::del) key = WXK_DELETE;
    return {flags, key, binding.command};
}

// The command of Enter when the grid takes the keys.
std::optional<int> gridEnterCommand(const catalogue::Description& description) {
    if (description.keyScope != catalogue::KeyScope::grid) return std::nullopt;
    for (const auto& binding : description.keys)
        if (binding.key == catalogue::Key::enter && binding.modifier == catalogue::Modifier::none)
            return binding.command;
    return std::nullopt;
}

}  // namespace

CatalogueWindow::CatalogueWindow(wxWindow* parent, const catalogue::Description& description,
                                 bool chooseMode, AppContext& context)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN | wxTAB_TRAVERSAL,
              wxS("catalogue")),
      description_(description),
      chooseMode_(chooseMode),
      context_(context),
      rows_(std::make_unique<CatalogueRows>(description, context.getDataConnection(), chooseMode,
                                            rootKey(description, context.getDataConnection()))) {
    SetSizer(new wxBoxSizer(wxVERTICAL));
    createToolbar();
    if (description_.folders) {
        createFolderControls();
    } else {
        createGrid(this);
        GetSizer()->Add(grid_, 1, wxEXPAND | gridSides(description_.gridMargin), 3);
    }
    bindKeys();
}

CatalogueWindow::~CatalogueWindow() {
    if (agent_) {
        grid_->GetGridWindow()->RemoveEventHandler(agent_);
        delete agent_;
    }
    if (splitter_) {
        auto& registry = tools::PropertyRegistry::instance();
        registry.section = description_.folders->section;
        registry.setInt(L"sashPosition", splitter_->GetSashPosition());
    }
    // The grid refers to the row source, which goes with this object's members.
    DestroyChildren();
}

odbc_dpm::ODBCDataSource& CatalogueWindow::rowSource() const { return rows_->source(); }

void CatalogueWindow::createToolbar() {
    if (description_.folders) tools::PropertyRegistry::instance().section = description_.folders->section;
    toolbar_ = makeHeaderToolbar(this, description_.header);
    for (const auto& tool : description_.tools) {
        if (tool.command == 0) {
            toolbar_->AddSeparator();
            continue;
        }
        addHeaderTool(toolbar_, tool.command, tool.bitmap.c_str(), tool.tip.c_str());
    }
    if (!description_.tools.empty()) toolbar_->AddSeparator();
    toolbar_->Realize();
    GetSizer()->Add(toolbar_, 0, wxEXPAND | toolbarSides(description_.gridMargin), 2);
    if (const auto& check = description_.check) {
        toolbar_->AddControl(new wxStaticText(toolbar_, wxID_ANY, wxS(" ")));
        check_ = new wxCheckBox(toolbar_, check->id, tools::translate(check->label));
        toolbar_->AddControl(check_);
        toolbar_->Realize();
        Bind(wxEVT_CHECKBOX, &CatalogueWindow::onCheck, this, check->id);
    }
}

void CatalogueWindow::createGrid(wxWindow* parent) {
    grid_ = new dpm::DataGrid(parent, rows_->source());
    grid_->allowRowChanges = false;  // Insert and Delete are the page's commands
    grid_->EnableEditing(description_.editing == catalogue::Editing::inPlace && !chooseMode_);
    grid_->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &CatalogueWindow::onCellDoubleClick, this);
    fitColumns();
}

void CatalogueWindow::createFolderControls() {
    const auto& folders = *description_.folders;
    splitter_ = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxSP_3D | wxCLIP_CHILDREN, wxS("splitter"));
    splitter_->SetSashSize(5);
    splitter_->SetMinimumPaneSize(10);
    // The grid comes first among the splitter's children: a page chosen in
    // the selector gives the keyboard to its first control, and the record
    // keys (Insert, Delete, Enter) are the grid's. The tree follows by Tab.
    createGrid(splitter_);
    tree_ = new RubricatorTree(splitter_, folders.key, tools::translate(folders.rootName), this,
                               wxS("rubricatorCtrl"), context_);
    auto& registry = tools::PropertyRegistry::instance();
    registry.section = folders.section;
    splitter_->SplitVertically(tree_, grid_, registry.getInt(L"sashPosition", defaultSashPosition));
    GetSizer()->Add(splitter_, 1, wxEXPAND | wxLEFT, 3);
    agent_ = new GridToRubricatorTreeDnDAgent(grid_, tree_, context_);
    grid_->GetGridWindow()->PushEventHandler(agent_);
}

void CatalogueWindow::bindKeys() {
    std::vector<PageKey> keys;
    for (const auto& binding : description_.keys) keys.push_back(pageKey(binding));
    // An open cell editor keeps every key (Enter ends the edit, Delete
    // deletes a character), and a focused button keeps Enter: "Отменить" cancels.
    dpm::DataGrid* grid = grid_;
    const auto controlNeeds = [grid](const wxKeyEvent& key) {
        return grid->IsCellEditControlShown() ||
               (key.GetKeyCode() == WXK_RETURN && dynamic_cast<wxButton*>(FindFocus()));
    };
    wxWindow* scope = description_.keyScope == catalogue::KeyScope::host ? wxGetTopLevelParent(this) : grid;
    bindPageKeys(scope, std::move(keys), controlNeeds);
}

void CatalogueWindow::fitColumns() { grid_->AutoSizeColumns(true); }

void CatalogueWindow::setParameter(const std::wstring& name, int value) {
    rows_->setParameter(name, value);
    refreshRows();
}

int CatalogueWindow::selectedKey() const {
    const int row = grid_ ? grid_->GetGridCursorRow() : -1;
    if (row < 0 || row >= rows_->source().GetNumberRows()) return -1;
    return rows_->keyOf(row);
}

int CatalogueWindow::rowCount() const { return grid_->GetNumberRows(); }

bool CatalogueWindow::folderSelected() const { return tree_ && tree_->getSelectedRubric() != nullptr; }

bool CatalogueWindow::folderIsRoot() const {
    const auto folder = tree_ ? tree_->getSelectedRubric() : nullptr;
    return folder && !folder->root.empty();
}

int CatalogueWindow::selectedFolderKey() { return tree_->getSelectedRubric()->getId(); }

void CatalogueWindow::refreshRows() {
    rows_->refresh();
    // New rows may hold longer texts than the columns were fitted to.
    fitColumns();
}

void CatalogueWindow::selectByKey(int key) {
    if (key == selectedKey()) return;
    auto& source = rows_->source();
    for (int row = 0; row < source.GetNumberRows(); ++row) {
        if (rows_->keyOf(row) != key) continue;
        grid_->SetGridCursor(row, 0);
        grid_->MakeCellVisible(row, 0);
        return;
    }
}

bool CatalogueWindow::ask(const std::wstring& question) { return wx::askYesNo(question, false); }

void CatalogueWindow::showError(const std::exception_ptr& error) {
    // Logged and shown as the dispatcher shows an error that escapes a command.
    if (!error) return;
    try {
        std::rethrow_exception(error);
    } catch (...) {
        wx::showCurrentException();
    }
}

bool CatalogueWindow::saveOnceReopened(std::function<void()> save) {
    context_.runOnceReopened(std::move(save));
    // Under a chooser's dialog nothing is opened anew before it closes: the
    // user is told now that the save is kept. On a page the reopening
    // follows at once and tells it only when the server is still away.
    if (chooseMode_) wx::showError(tools::translate(keptSaveText));
    return true;
}

void CatalogueWindow::endChooser() {
    auto* dialog = dynamic_cast<wxDialog*>(wxGetTopLevelParent(this));
    if (dialog && dialog->IsModal()) dialog->EndModal(wxID_OK);
}

void CatalogueWindow::addFolder(const std::wstring& name) { tree_->addRubric(name); }

void CatalogueWindow::deleteSelectedFolder() { tree_->deleteSelectedRubric(); }

void CatalogueWindow::showStoredFolders() {
    if (tree_) tree_->showStoredFolders();
}

bool CatalogueWindow::storeCursorRow() { return grid_->commitCurrentRow(); }

void CatalogueWindow::appendRow(int key) {
    auto& rows = rows_->source();
    rows.AppendRows(1);
    rows_->keyField().setValue(rows.getRow(rows.GetNumberRows() - 1), key);
}

void CatalogueWindow::deleteCursorRow() {
    const int row = grid_->GetGridCursorRow();
    if (row >= 0 && row < rows_->source().GetNumberRows()) rows_->source().DeleteRows(row, 1);
}

void CatalogueWindow::onRubricSelected(std::shared_ptr<Rubric>& rubric) {
    rows_->setFolder(rubric->getId());
    try {
        refreshRows();
    } catch (...) {
        // The grid keeps the rows read before, of the folder the tree shows:
        // the next read is of that folder too.
        if (const auto shown = tree_->getSelectedRubric()) rows_->setFolder(shown->getId());
        throw;
    }
}

void CatalogueWindow::onRubricDeleting(std::shared_ptr<Rubric>& rubric) {
    controller_->refuseFolderDeletion(rubric->getId(), rubric->name);
}

void CatalogueWindow::onRowsDropped(std::shared_ptr<Rubric>& rubric) { controller_->moveSelected(rubric->getId()); }

void CatalogueWindow::onCellDoubleClick(wxGridEvent& event) {
    // An editable cell opens its editor through the grid; a read-only row is
    // activated like Enter.
    if (grid_->IsEditable() && !grid_->IsReadOnly(event.GetRow(), event.GetCol())) {
        event.Skip();
        return;
    }
    if (event.GetRow() >= 0 && event.GetRow() != grid_->GetGridCursorRow())
        grid_->SetGridCursor(event.GetRow(), std::max(event.GetCol(), 0));
    // As the command of Enter on the grid, so that it is an action of the
    // user like the key: run once more after a lost connection.
    if (const auto enter = gridEnterCommand(description_)) {
        wxCommandEvent command(wxEVT_MENU, *enter);
        command.SetEventObject(grid_);
        if (grid_->HandleWindowEvent(command)) return;
    }
    controller_->activate();
}

CatalogueWindow::View CatalogueWindow::view() const {
    View shown;
    if (tree_)
        if (const auto folder = tree_->getSelectedRubric()) shown.folderKey = folder->peekId();
    shown.checked = check_ && check_->GetValue();
    shown.selectedKey = selectedKey();
    return shown;
}

void CatalogueWindow::showView(const View& shown) {
    if (tree_ && shown.folderKey > 0) {
        const wxTreeItemId item = tree_->findRubric(shown.folderKey);
        if (item.IsOk()) {
            tree_->showSelected(item);
            rows_->setFolder(shown.folderKey);
        }
    }
    if (check_) {
        check_->SetValue(shown.checked);
        rows_->setParameter(description_.check->parameter, shown.checked ? 1 : 0);
    }
    refreshRows();
    selectByKey(shown.selectedKey);
}

void CatalogueWindow::onCheck(wxCommandEvent&) { applyParameterCheck(); }

void CatalogueWindow::applyParameterCheck() {
    setParameter(description_.check->parameter, check_->GetValue() ? 1 : 0);
}

}  // namespace qz::Tavrin
