/*
 * Joins a folder tree to a record grid through one shared value, rubricFilter: selecting a folder
 * stores its key there and reads the rows again. A derived constructor calls addFolderColumns,
 * runs its query and opens the row source, then calls createFolderControls, which needs that
 * source for the grid. Folder commands go to the tree, and record commands go to the derived class
 * once the enabling rules allow them. The sash position is kept in the settings between openings.
 */
#include "app/catalogues/folder_panel.h"

#include <wx/sizer.h>
#include <wx/splitter.h>

#include "app/catalogues/catalogue_commands.h"
#include "app/catalogues/catalogue_store.h"
#include "app/catalogues/grid_drag_agent.h"
#include "app/shell/application_shell.h"
#include "dpm/data_grid.h"
#include "odbc/recordset.h"
#include "tools/property_registry.h"
#include "tools/translation.h"

namespace qz::Tavrin {

namespace cat = catalogue;

namespace {
constexpr int defaultSashPosition = 200;
}  // namespace

FolderCataloguePanel::FolderCataloguePanel(wxWindow* parent, bool chooseMode,
                                           const FolderCatalogue& catalogue)
    : CataloguePanel(parent, chooseMode, catalogue.table), catalogue_(catalogue) {}

FolderCataloguePanel::~FolderCataloguePanel() {
    // The agent is taken off the grid window and deleted while that window still exists; the base
    // destructor destroys the grid later, and wxWidgets expects no pushed handler left by then.
    // Both pointers are still null if a derived constructor threw before createFolderControls,
    // hence the checks.
    if (agent_) {
        getGrid()->GetGridWindow()->RemoveEventHandler(agent_);
        delete agent_;
    }
    auto& registry = tools::PropertyRegistry::instance();
    registry.section = catalogue_.section;
    if (splitter_) registry.setInt(L"sashPosition", splitter_->GetSashPosition());
}

void FolderCataloguePanel::addFolderColumns() {
    addLongColumn(L"id", true);
    rubricFilter = addLongColumn(L"rubricId");
    // Set before the derived page runs its query, so the first rows listed are those of the root
    // folder.
    const auto root = loadRubricRoot(application().getDataConnection(), catalogue_.key,
                                     catalogue_.rootName);
    rubricFilter->setValue(root->getId());
}

void FolderCataloguePanel::createFolderControls(const std::wstring& header,
                                                const std::vector<CatalogueTool>& recordTools) {
    auto& registry = tools::PropertyRegistry::instance();
    registry.section = catalogue_.section;
    std::vector<CatalogueTool> tools = {{cat::addFolder, L"ADDRUBRIC", L"Добавить группу"},
                                        {cat::deleteFolder, L"DELETERUBRIC", L"Удалить группу"},
                                        {0, nullptr, nullptr}};
    tools.insert(tools.end(), recordTools.begin(), recordTools.end());
    createToolbar(header, tools);

    splitter_ = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxSP_3D | wxCLIP_CHILDREN, wxS("splitter"));
    splitter_->SetSashSize(5);
    splitter_->SetMinimumPaneSize(10);
    // The tree reports selection, deletion and drops to this panel, which it gets as its observer.
    tree_ = new RubricatorTree(splitter_, catalogue_.key, tools::translate(catalogue_.rootName), this,
                               wxS("rubricatorCtrl"));
    createGrid(splitter_, false);
    // The section is one setting of a registry shared by the whole program, so it is named again
    // right before the read, after the tree and grid have been built.
    registry.section = catalogue_.section;
    splitter_->SplitVertically(tree_, getGrid(), registry.getInt(L"sashPosition", defaultSashPosition));
    GetSizer()->Add(splitter_, 1, wxEXPAND | wxLEFT, 3);
    setGridKeys({{wxACCEL_NORMAL, WXK_INSERT, cat::addRecord},
                 {wxACCEL_NORMAL, WXK_DELETE, cat::deleteRecord},
                 {wxACCEL_NORMAL, WXK_RETURN, cat::activateRecord},
                 {wxACCEL_SHIFT, WXK_INSERT, cat::copyRecord}});
    agent_ = new GridToRubricatorTreeDnDAgent(getGrid(), tree_);
    // Pushed onto the grid's inner window because that is where wxGrid receives its mouse events,
    // not the grid itself. The destructor undoes this.
    getGrid()->GetGridWindow()->PushEventHandler(agent_);
}

std::int32_t FolderCataloguePanel::selectedFolderKey() const { return tree_->getSelectedRubric()->getId(); }

void FolderCataloguePanel::onRubricSelected(std::shared_ptr<Rubric>& rubric) {
    // The order matters: the refresh reads with whatever key the filter holds at that moment.
    rubricFilter->setValue(rubric->getId());
    refreshRows();
}

void FolderCataloguePanel::onRubricDeleting(std::shared_ptr<Rubric>& rubric) {
    // A folder that still has records is refused by an exception, so a normal return means the
    // deletion may go on.
    refuseNonEmptyFolder(application().getDataConnection(), catalogue_.table, *rubric);
}

void FolderCataloguePanel::onRowsDropped(std::shared_ptr<Rubric>& rubric) {
    if (getSelectedId() <= 0) return;
    moveSelectedRecord(rubric->getId());
}

std::optional<bool> FolderCataloguePanel::isCommandEnabled(int id) {
    cat::PanelState state;
    state.selectedId = getSelectedId();
    state.hasRecordDialog = hasRecordDialog();
    const auto folder = tree_->getSelectedRubric();
    state.folderSelected = folder != nullptr;
    // A folder with a non-empty root key is the catalogue's root; with no folder selected this
    // stays false.
    state.folderIsRoot = folder && !folder->root.empty();
    state.rows = getGrid()->GetNumberRows();
    return cat::isEnabled(id, state);
}

void FolderCataloguePanel::onCommand(int id) {
    switch (id) {
        case cat::addFolder:
            tree_->addRubric(tools::translate(L"Новая группа"));
            return;
        case cat::deleteFolder:
            tree_->deleteSelectedRubric();
            return;
        case cat::activateRecord:
            // Enter and double click choose the record in a chooser dialog, closing it with OK,
            // and open the record on an ordinary page.
            if (isChooseMode()) {
                endChooser();
                return;
            }
            onRecordCommand(cat::openRecord);
            return;
        default:
            // A tool disabled by the rules still answers its key: ask them again.
            if (isCommandEnabled(id).value_or(true)) onRecordCommand(id);
    }
}

}  // namespace qz::Tavrin
