/*
 * Sets up the machines list from its catalogue description and a record store over the given
 * database, leaving loading to the base panel and editing to its controller.
 */
#include "app/catalogues/tools_panel.h"

#include "app/catalogues/catalogue_descriptions.h"
#include "app/catalogues/tool_edit_dialog.h"

namespace qz::Tavrin {

ToolsPanel::ToolsPanel(wxWindow* parent, bool chooseMode, const CatalogueDatabase& db)
    : CataloguePanel(parent, chooseMode, catalogue::toolsCatalogue(chooseMode, editTool),
                     std::make_unique<StoredRecords<cutting::ToolClass>>(db), db.data) {}

std::shared_ptr<cutting::Tool> ToolsPanel::loadSelected() { return loadSelectedAs<cutting::Tool>(); }

void ToolsPanel::editObject(const std::shared_ptr<cutting::Tool>& record) { controller().edit(record); }

}  // namespace qz::Tavrin
