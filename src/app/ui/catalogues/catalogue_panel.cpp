/*
 * Ties a catalogue's description, records, window and controller into one page. Menu commands and
 * update events go from here to the controller, which works on the records and on the window. The
 * accessors and folder callbacks only forward to the window.
 */
#include "app/ui/catalogues/catalogue_panel.h"

#include <wx/sizer.h>

#include "app/core/catalogues/catalogue_commands.h"
#include "app/ui/catalogues/catalogue_window.h"
#include "dpm/data_grid.h"

namespace qz::Tavrin {

CataloguePanel::CataloguePanel(wxWindow* parent, bool chooseMode, catalogue::Description description,
                               std::unique_ptr<catalogue::CatalogueRecords> records,
                               AppContext& context)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN | wxTAB_TRAVERSAL,
              wxS("panel")),
      description_(std::move(description)),
      records_(std::move(records)) {
    SetSizer(new wxBoxSizer(wxVERTICAL));
    // The window keeps a reference to the description, so it gets the member; the parameter was
    // moved from in the initialiser list.
    window_ = new CatalogueWindow(this, description_, chooseMode, context);
    controller_ = std::make_unique<catalogue::CatalogueController>(description_, *records_, *window_);
    // Window and controller need each other: the controller takes the window when it is built, so
    // the window learns of its controller afterwards.
    window_->setController(controller_.get());
    GetSizer()->Add(window_, 1, wxEXPAND);
    // One binding covers the whole range of ids from addRecord to deleteFolder, both included; a
    // command outside it does not reach onMenu.
    Bind(wxEVT_MENU, &CataloguePanel::onMenu, this, catalogue::addRecord, catalogue::deleteFolder);
    Bind(wxEVT_UPDATE_UI, &CataloguePanel::onUpdateUI, this, catalogue::addRecord,
         catalogue::deleteFolder);
}

CataloguePanel::~CataloguePanel() {
    // The window asks the controller, which goes with this object's members.
    DestroyChildren();
}

std::function<void(wxWindow& made)> CataloguePanel::keepView() const {
    // The view is copied into the function now, so it can still be applied after this panel is
    // gone. A window that is not a CataloguePanel is left as it is.
    return [view = window_->view()](wxWindow& made) {
        if (auto* page = dynamic_cast<CataloguePanel*>(&made)) page->window().showView(view);
    };
}

bool CataloguePanel::isChooseMode() const { return window_->chooseMode(); }

std::int32_t CataloguePanel::getSelectedId() const { return window_->selectedKey(); }

void CataloguePanel::selectById(std::int32_t key) { window_->selectByKey(key); }

void CataloguePanel::refreshRows() { window_->refreshRows(); }

dpm::DataGrid* CataloguePanel::getGrid() const { return window_->grid(); }

wxToolBar* CataloguePanel::getToolbar() const { return window_->toolbar(); }

odbc_dpm::ODBCDataSource& CataloguePanel::getRowSource() const { return window_->rowSource(); }

RubricatorTree* CataloguePanel::getTree() const { return window_->tree(); }

wxSplitterWindow* CataloguePanel::getSplitter() const { return window_->splitter(); }

GridToRubricatorTreeDnDAgent* CataloguePanel::getDragAgent() const { return window_->dragAgent(); }

void CataloguePanel::onRubricSelected(std::shared_ptr<Rubric>& rubric) { window_->onRubricSelected(rubric); }

void CataloguePanel::onRubricDeleting(std::shared_ptr<Rubric>& rubric) { window_->onRubricDeleting(rubric); }

void CataloguePanel::onRowsDropped(std::shared_ptr<Rubric>& rubric) { window_->onRowsDropped(rubric); }

void CataloguePanel::SetFocus() { window_->grid()->SetFocus(); }

void CataloguePanel::onMenu(wxCommandEvent& event) { controller_->command(event.GetId()); }

void CataloguePanel::onUpdateUI(wxUpdateUIEvent& event) {
    // An empty answer leaves the event untouched; a present one enables or disables the item, so a
    // present false still counts.
    if (const auto enabled = controller_->isEnabled(event.GetId())) event.Enable(*enabled);
}

}  // namespace qz::Tavrin
