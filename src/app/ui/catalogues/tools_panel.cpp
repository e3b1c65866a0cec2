/*
 * Joins the general catalogue page to cutting machines, passing the base a description with
 * editTool as its editor and a record store on the catalogue database. Loading and editing are
 * forwarded to the base and its controller.
 */
#include "app/ui/catalogues/tools_panel.h"

#include "app/core/catalogues/catalogue_descriptions.h"
#include "app/ui/catalogues/catalogue_context.h"
#include "app/ui/catalogues/tool_edit_dialog.h"

namespace qz::Tavrin {

// Unlike a page that is only shown, this one passes chooseMode on to both the base and the
// description, so it can also serve inside a chooser.
ToolsPanel::ToolsPanel(wxWindow* parent, bool chooseMode, AppContext& context)
    : CataloguePanel(parent, chooseMode, catalogue::toolsCatalogue(chooseMode, editWith(editTool, context)),
                     std::make_unique<StoredRecords<cutting::ToolClass>>(catalogueDatabase(context)), context) {}

std::shared_ptr<cutting::Tool> ToolsPanel::loadSelected() { return loadSelectedAs<cutting::Tool>(); }

void ToolsPanel::editObject(const std::shared_ptr<cutting::Tool>& record) { controller().edit(record); }

}  // namespace qz::Tavrin
